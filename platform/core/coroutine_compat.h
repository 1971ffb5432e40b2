// Picks <coroutine> or <experimental/coroutine>, whichever the standard library has.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace tf::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace tf::co
#else
#include <experimental/coroutine>
namespace tf::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tf::co
#endif
