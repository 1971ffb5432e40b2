# What keeps a clean build short.
#
# Precompiled headers: the standard library, glm and the object model, parsed once instead of in
# every file; test binaries add GoogleTest and the JSON library, which most of them use. Two donor
# targets build them with the project's flags and every C++ target reuses one. Only with g++,
# which reads a header it cannot use as plain text; with clang (web, fuzz) every file includes
# what it needs.
#
# Test binaries compile their files in batches (one translation unit per few test files): most of
# a test file's compile time is generating the same GoogleTest and JSON code every other file of
# the binary generates too. Names local to a test file must therefore differ from those of the
# other files of its binary (the build says so when they do not).
#
# tf_use_precompiled_headers() goes last in the top CMakeLists, once every target exists.

option(TF_PCH "Precompile the common headers (g++ builds)" ON)
option(TF_UNITY_TESTS "Compile each test binary's files in batches" ON)
set(TF_UNITY_BATCH 8)

set(TF_PCH_ENGINE_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string>
  <string_view> <unordered_map> <utility> <vector>
  # glm, as the engine configures it, and the object model nearly every file includes.
  "${CMAKE_SOURCE_DIR}/platform/core/math.h" "${CMAKE_SOURCE_DIR}/platform/core/world.h"
  "${CMAKE_SOURCE_DIR}/platform/core/component.h" "${CMAKE_SOURCE_DIR}/platform/core/log.h")
set(TF_PCH_TEST_HEADERS ${TF_PCH_ENGINE_HEADERS} <gtest/gtest.h> <nlohmann/json.hpp>)

function(tf_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tf_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tf_use_precompiled_headers)
  tf_collect_targets(${CMAKE_SOURCE_DIR} targets)
  if(TF_UNITY_TESTS)
    foreach(t ${targets})
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(libs MATCHES "GTest::|tf_test_support")
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TF_UNITY_BATCH})
        # A file that replaces the global operator new stays on its own, without the precompiled
        # headers: batched or through them, g++ sees the replacement inlined into the standard
        # library's code and reports its free() as a mismatch.
        get_target_property(sources ${t} SOURCES)
        get_target_property(dir ${t} SOURCE_DIR)
        foreach(src ${sources})
          get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
          if(path MATCHES "\\.cpp$" AND EXISTS ${path})
            file(STRINGS ${path} replaces REGEX "^void\\* operator new\\(")
            if(replaces)
              set_source_files_properties(${path} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                                          SKIP_PRECOMPILE_HEADERS ON)
            endif()
          endif()
        endforeach()
      endif()
    endforeach()
  endif()
  if(NOT TF_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()

  add_library(tf_pch_engine OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/anchor.cpp)
  target_include_directories(tf_pch_engine PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(tf_pch_engine PRIVATE ${TF_WARNINGS})
  target_precompile_headers(tf_pch_engine PRIVATE ${TF_PCH_ENGINE_HEADERS})
  if(TARGET GTest::gtest)
    add_library(tf_pch_tests OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/anchor.cpp)
    target_include_directories(tf_pch_tests PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(tf_pch_tests PRIVATE ${TF_WARNINGS})
    target_link_libraries(tf_pch_tests PRIVATE GTest::gtest)
    target_precompile_headers(tf_pch_tests PRIVATE ${TF_PCH_TEST_HEADERS})
  endif()

  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    if(NOT sources MATCHES "\\.cpp")
      continue()
    endif()
    # Through a precompiled header g++ 12 no longer treats the standard library's inlined string
    # copies as system code and reports impossible sizes and offsets in them (the false positive
    # -Wno-restrict answers too).
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${t} PRIVATE -Wno-stringop-overflow -Wno-array-bounds)
    endif()
    # Test code (linked with GoogleTest) takes the test headers; the rest, the engine's.
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(TARGET tf_pch_tests AND libs MATCHES "GTest::|tf_test_support")
      target_precompile_headers(${t} REUSE_FROM tf_pch_tests)
    else()
      target_precompile_headers(${t} REUSE_FROM tf_pch_engine)
    endif()
  endforeach()
endfunction()
