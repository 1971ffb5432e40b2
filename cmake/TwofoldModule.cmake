# Helpers that keep every module's CMakeLists to a couple of lines.

set(TF_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# g++ 12 reports impossible overlaps inside std::string copies at -O2 (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TF_WARNINGS -Wno-restrict)
endif()

# tf_module(NAME [DEPS mod...] [LIBS lib...] [EXCLUDE file.cpp...]): static library tf_NAME from
# platform/NAME/*.cpp, less the EXCLUDE files (a part the module builds as a library of its own).
function(tf_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(f ${M_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  if(srcs)
    add_library(tf_${name} STATIC ${srcs})
    set(vis PUBLIC)
  else()
    add_library(tf_${name} INTERFACE)
    set(vis INTERFACE)
  endif()
  target_include_directories(tf_${name} ${vis} ${CMAKE_SOURCE_DIR})
  if(srcs)
    target_compile_options(tf_${name} PRIVATE ${TF_WARNINGS})
  endif()
  foreach(d ${M_DEPS})
    target_link_libraries(tf_${name} ${vis} tf_${d})
  endforeach()
  if(M_LIBS)
    target_link_libraries(tf_${name} ${vis} ${M_LIBS})
  endif()
endfunction()

# tf_test(NAME SOURCES... DEPS mod...): one test binary per module, cases found by CTest.
function(tf_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  target_compile_options(test_${name} PRIVATE ${TF_WARNINGS})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  foreach(d ${T_DEPS})
    target_link_libraries(test_${name} PRIVATE tf_${d})
  endforeach()
  target_link_libraries(test_${name} PRIVATE tf_test_support)
  gtest_discover_tests(test_${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "TF_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
