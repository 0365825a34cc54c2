# orbit_library(NAME FOLDER DEPS...): one static library from every .cpp/.c
# below FOLDER (recursively). A folder with no sources yet gives an
# interface library so that the targets above it still link.
function(orbit_library name folder)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# orbit_tests(FOLDER DEPS...): tests/FOLDER/*_test.cpp become one GoogleTest
# program labelled FOLDER; *_threads_test.cpp become a second one labelled
# FOLDER and threads (the ThreadSanitizer run picks those). A program of the
# first kind fails when one of its tests starts a thread. With
# ORBIT_TEST_WRAPPER set, every test (and the discovery) runs through that
# program (the X11 tests' own server); without, tests run headless.
function(orbit_tests folder)
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  file(GLOB _thr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_threads_test.cpp)
  file(GLOB _sup CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/support/*.cpp)
  set(_plain ${_all})
  if(_thr)
    list(REMOVE_ITEM _plain ${_thr})
  endif()
  foreach(kind plain thr)
    if(kind STREQUAL plain)
      # Programs without the threads label must start no thread.
      set(_files ${_plain} ${CMAKE_CURRENT_SOURCE_DIR}/support/NoThreads.cpp)
      if(NOT _plain)
        set(_files)
      endif()
      set(_exe ${folder}_tests)
      set(_labels ${folder})
    else()
      set(_files ${_thr})
      set(_exe ${folder}_threads_tests)
      set(_labels "${folder};threads")
    endif()
    if(_files)
      add_executable(${_exe} ${_files} ${_sup})
      set_property(GLOBAL APPEND PROPERTY ORBIT_TEST_TARGETS ${_exe})
      target_include_directories(${_exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
      target_link_libraries(${_exe} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Threads::Threads)
      set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      target_compile_definitions(${_exe} PRIVATE
        ORBIT_BIN_DIR="${ORBIT_BIN_DIR}" ORBIT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data"
        ORBIT_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden" ORBIT_GOLDEN_OUT_DIR="${CMAKE_BINARY_DIR}/golden-out")
      if(ORBIT_TEST_WRAPPER)
        set_target_properties(${_exe} PROPERTIES CROSSCOMPILING_EMULATOR ${ORBIT_TEST_WRAPPER})
        gtest_discover_tests(${_exe} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
      else()
        gtest_discover_tests(${_exe} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT ORBIT_DISPLAY=headless)
      endif()
      # Labels go on after discovery: a list cannot pass through the
      # discovery script's properties.
      set(_lf ${CMAKE_CURRENT_BINARY_DIR}/${_exe}_labels.cmake)
      file(WRITE ${_lf} "if(DEFINED ${_exe}_TESTS)\n  set_tests_properties(\${${_exe}_TESTS} PROPERTIES LABELS \"${_labels}\")\nendif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_lf})
    endif()
  endforeach()
endfunction()

# Libraries and programs that tests load or start at run time instead of
# linking them: every test program's build waits for them.
function(orbit_runtime_target name)
  set_property(GLOBAL APPEND PROPERTY ORBIT_RUNTIME_TARGETS ${name})
endfunction()

function(orbit_wire_runtime_targets)
  get_property(_rt GLOBAL PROPERTY ORBIT_RUNTIME_TARGETS)
  get_property(_tt GLOBAL PROPERTY ORBIT_TEST_TARGETS)
  if(_rt)
    foreach(_t ${_tt})
      add_dependencies(${_t} ${_rt})
    endforeach()
  endif()
endfunction()

# A shared library links with every symbol defined, except in clang's
# sanitizer and fuzz builds: clang links its sanitizer runtimes into the
# program, so such a library has undefined runtime symbols until it is loaded.
function(orbit_no_undefined target)
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (ORBIT_SANITIZE_ADDRESS OR ORBIT_SANITIZE_THREAD OR ORBIT_FUZZ)))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# orbit_resources(TARGET FOLDER): the stored resources below FOLDER (forms
# and the like, as construction functions) compiled into the library of the
# unit that reads them.
function(orbit_resources target folder)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(_src)
    target_sources(${target} PRIVATE ${_src})
  endif()
endfunction()

# orbit_data_folder(TARGET FOLDER): fills the plug-in's data folder
# (ORBIT_BIN_DIR/Data) from FOLDER: *.ramp colour stops become one-row BMP
# gradients of the same name, every other file is copied as it is.
function(orbit_data_folder target folder)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_root ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${_root}/*)
  set(_outs)
  foreach(_f ${_files})
    file(RELATIVE_PATH _rel ${_root} ${_f})
    get_filename_component(_dir ${_rel} DIRECTORY)
    get_filename_component(_ext ${_f} EXT)
    if(_ext STREQUAL ".ramp")
      get_filename_component(_name ${_f} NAME_WE)
      set(_out "${ORBIT_BIN_DIR}/Data/${_dir}/${_name}.bmp")
      add_custom_command(OUTPUT "${_out}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${ORBIT_BIN_DIR}/Data/${_dir}"
        COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/make_gradient.py "${_f}" "${_out}"
        DEPENDS "${_f}" ${CMAKE_SOURCE_DIR}/cmake/make_gradient.py VERBATIM)
    else()
      set(_out "${ORBIT_BIN_DIR}/Data/${_rel}")
      add_custom_command(OUTPUT "${_out}" COMMAND ${CMAKE_COMMAND} -E copy "${_f}" "${_out}" DEPENDS "${_f}" VERBATIM)
    endif()
    list(APPEND _outs "${_out}")
  endforeach()
  add_custom_target(${target}_data ALL DEPENDS ${_outs})
  add_dependencies(${target} ${target}_data)
endfunction()
