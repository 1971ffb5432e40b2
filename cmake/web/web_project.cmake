# Web build settings applied right after project(): header-only libraries, node modules for the
# linker's JavaScript passes, and the flags every browser program links with.
if(NOT EMSCRIPTEN)
  return()
endif()

# Debian's header-only libraries live in the host's system include folder, which must not be put
# on the cross compiler's path (its C library headers would shadow emscripten's). A folder of
# links to just those libraries is put there instead.
set(TF_INCLUDE_LINKS ${CMAKE_BINARY_DIR}/include_links)
file(MAKE_DIRECTORY ${TF_INCLUDE_LINKS})

# tf_debian_file(VAR PACKAGE SUFFIX): the installed file of a Debian package whose path ends in SUFFIX.
function(tf_debian_file var package suffix)
  execute_process(COMMAND dpkg -L ${package} OUTPUT_VARIABLE files ERROR_QUIET)
  string(REPLACE "." "\\." pattern "${suffix}")
  string(REGEX MATCH "[^\n]*${pattern}" found "${files}")
  if(NOT found)
    message(FATAL_ERROR "web: ${package} is not installed (scripts/setup installs it)")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

foreach(entry libglm-dev:glm:glm/glm.hpp nlohmann-json3-dev:nlohmann:nlohmann/json.hpp libstb-dev:stb:stb/stb_truetype.h)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 package)
  list(GET parts 1 name)
  list(GET parts 2 probe)
  tf_debian_file(header ${package} /${probe})
  string(LENGTH "${header}" total)
  string(LENGTH "/${probe}" tail)
  math(EXPR keep "${total} - ${tail}")
  string(SUBSTRING "${header}" 0 ${keep} folder)
  set(TF_HOST_${name}_INCLUDE ${folder})
  file(CREATE_LINK ${folder}/${name} ${TF_INCLUDE_LINKS}/${name} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${TF_INCLUDE_LINKS})
# The renderer's own search looks inside the emscripten system root only.
set(TF_STB_INCLUDE ${TF_HOST_stb_INCLUDE} CACHE PATH "stb headers" FORCE)

# The linker runs JavaScript passes that need Debian's node modules (acorn); ask dpkg where they are.
if(NOT TF_NODE_MODULES)
  tf_debian_file(acorn_manifest node-acorn /acorn/package.json)
  get_filename_component(acorn_dir ${acorn_manifest} DIRECTORY)
  get_filename_component(modules_dir ${acorn_dir} DIRECTORY)
  set(TF_NODE_MODULES ${modules_dir} CACHE PATH "Folder of node modules emscripten's linker needs")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TF_NODE_MODULES})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TF_NODE_MODULES})

# Size first: every byte of the program is downloaded before the first frame. The code whose
# speed the start-up and the frame need is built for speed again (web/CMakeLists.txt).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")

# The web's libc++ has only <experimental/coroutine>, and clang says on every routine that it is
# going away; it is what this toolchain has.
add_compile_options(-Wno-deprecated-experimental-coroutine)

