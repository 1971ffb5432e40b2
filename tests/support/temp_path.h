// A file name in the temporary folder that no other test process uses: ctest runs test cases of
// one binary in parallel processes, so a fixed name would be written by two at once.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace tf::test {

inline std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "tf_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace tf::test
