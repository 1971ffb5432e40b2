# Cross-compiling to the browser with the system's emscripten: finds its own CMake platform file
# through `em-config`, so no installation folder is written down here.
find_program(TF_EM_CONFIG em-config)
if(NOT TF_EM_CONFIG)
  message(FATAL_ERROR "web: emscripten is not installed (scripts/setup installs it)")
endif()
execute_process(COMMAND ${TF_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE TF_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE tf_em_status)
if(NOT tf_em_status EQUAL 0 OR NOT EXISTS "${TF_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "web: `em-config EMSCRIPTEN_ROOT` gave no usable emscripten folder")
endif()
include("${TF_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# The web settings that need the project (header links, link flags) come right after project().
set(CMAKE_PROJECT_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/web_project.cmake")
