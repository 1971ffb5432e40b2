// TF_ASSERT(cond, message): a check of what the code itself must get right (a slot index in
// range, a handle that still resolves when it is dereferenced). Built with TF_CHECKS (the debug
// and sanitizer builds), a false condition aborts at once with the file, line and message, where
// the fault is rather than where it shows. Otherwise it compiles to nothing, and the code after it
// keeps its own way out (a logged error and return, where it has one).
#pragma once

#if defined(TF_CHECKS) && TF_CHECKS
#define TF_ASSERT(cond, message) \
  ((cond) ? static_cast<void>(0) : ::tf::CheckFailed(#cond, message, __FILE__, __LINE__))
#else
#define TF_ASSERT(cond, message) static_cast<void>(0)
#endif

namespace tf {

// Whether TF_ASSERT checks in this build.
#if defined(TF_CHECKS) && TF_CHECKS
inline constexpr bool kChecks = true;
#else
inline constexpr bool kChecks = false;
#endif

// Writes "FILE:LINE: check failed: CONDITION: MESSAGE" to standard error and aborts.
[[noreturn]] void CheckFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace tf
