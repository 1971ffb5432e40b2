// The main of every test binary: an error line that no LogCapture took fails the running test.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"

namespace {

void FailOnUnexpectedError(tf::LogLevel level, std::string_view line) {
  if (level != tf::LogLevel::Error) return;
  ADD_FAILURE() << "logged an error it did not declare expected (capture expected lines with tf::LogCapture): "
                << std::string(line);
}

// Watches the log only while a test runs: lines from static set-up or tear-down are not a test's.
class UnexpectedErrorListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { tf::SetLogObserver(&FailOnUnexpectedError); }
  void OnTestEnd(const ::testing::TestInfo&) override { tf::SetLogObserver(nullptr); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedErrorListener);
  return RUN_ALL_TESTS();
}
