# The outside encoders' output as seeds of the MP3 and WavPack targets
# (lame, ffmpeg and wavpack, from a short tone of sox); the fuzz
# CMakeLists appends ${_mp3_seed_cmds} to the seed-making command.
find_program(LAME_PROGRAM lame)
find_program(FFMPEG_PROGRAM ffmpeg)
find_program(WAVPACK_PROGRAM wavpack)
set(_mp3_seed_cmds)
if(SOX_PROGRAM)
  set(_s ${ORBIT_FUZZ_SEED_DIR})
  set(_tone ${CMAKE_BINARY_DIR}/fuzz/seed-tone.wav)
  set(_tone24 ${CMAKE_BINARY_DIR}/fuzz/seed-tone24.wav)
  list(APPEND _mp3_seed_cmds COMMAND ${SOX_PROGRAM} -n -r 8000 -e signed -b 16 -c 2 ${_tone} synth 0.05 sine 440
       COMMAND ${SOX_PROGRAM} -n -r 8000 -e signed -b 24 -c 1 ${_tone24} synth 0.05 sine 440)
  if(LAME_PROGRAM)
    foreach(_d mpeg id3 mp3)
      list(APPEND _mp3_seed_cmds
           COMMAND ${LAME_PROGRAM} -S -b 32 --id3v2-only --tt Lame --tc Seed --tv TBPM=90 ${_tone} ${_s}/${_d}/lame-cbr.mp3
           COMMAND ${LAME_PROGRAM} -S -V 6 --id3v1-only --tt Lame ${_tone} ${_s}/${_d}/lame-vbr.mp3)
    endforeach()
  endif()
  if(FFMPEG_PROGRAM)
    foreach(_d mpeg id3 mp3)
      list(APPEND _mp3_seed_cmds
           COMMAND ${FFMPEG_PROGRAM} -v quiet -y -i ${_tone} -c:a libmp3lame -b:a 32k -id3v2_version 3
                   -metadata title=Ff ${_s}/${_d}/ffmpeg.mp3)
    endforeach()
  endif()
  if(WAVPACK_PROGRAM)
    list(APPEND _mp3_seed_cmds
         COMMAND ${WAVPACK_PROGRAM} -q -y ${_tone} -o ${_s}/wavpack/tool.wv
         COMMAND ${WAVPACK_PROGRAM} -q -y -b3 ${_tone} -o ${_s}/wavpack/tool-hybrid.wv
         COMMAND ${WAVPACK_PROGRAM} -q -y ${_tone24} -o ${_s}/wavpack/tool24.wv)
  endif()
endif()
