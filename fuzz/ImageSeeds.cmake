# ImageMagick's output as seeds of the image targets; the fuzz CMakeLists
# appends ${_image_seed_cmds} to the seed-making command.
find_program(IMAGEMAGICK_CONVERT convert PATHS /usr/bin NO_DEFAULT_PATH)
set(_image_seed_cmds)
if(IMAGEMAGICK_CONVERT)
  set(_src gradient:red-blue)
  set(_s ${ORBIT_FUZZ_SEED_DIR})
  foreach(_d bmp png tga jpeg)
    list(APPEND _image_seed_cmds COMMAND ${CMAKE_COMMAND} -E make_directory ${_s}/${_d})
  endforeach()
  foreach(_args
          "BMP3:${_s}/bmp/im24.bmp" "-colors;16;-compress;RLE;BMP3:${_s}/bmp/imrle8.bmp"
          "-colors;16;-type;Palette;BMP3:${_s}/bmp/im8.bmp" "-monochrome;BMP3:${_s}/bmp/im1.bmp"
          "PNG24:${_s}/png/im24.png" "-alpha;set;-channel;A;-evaluate;set;50%;PNG32:${_s}/png/im32.png"
          "-colors;8;PNG8:${_s}/png/im8.png" "-colorspace;Gray;${_s}/png/grey.png"
          "-depth;16;PNG48:${_s}/png/im48.png" "-interlace;PNG;-density;200;${_s}/png/interlaced.png"
          "${_s}/tga/im24.tga" "-alpha;set;${_s}/tga/im32.tga"
          "-quality;90;${_s}/jpeg/base.jpg" "-interlace;JPEG;${_s}/jpeg/progressive.jpg"
          "-colorspace;Gray;${_s}/jpeg/grey.jpg")
    list(APPEND _image_seed_cmds COMMAND ${IMAGEMAGICK_CONVERT} -size 9x7 ${_src} ${_args})
  endforeach()
endif()
