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

// Whether one coroutine may hand control straight to another (symmetric transfer). WebAssembly
// without its tail-call extension cannot, so there nested routines return through the scheduler.
#ifndef TF_CO_SYMMETRIC_TRANSFER
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define TF_CO_SYMMETRIC_TRANSFER 0
#else
#define TF_CO_SYMMETRIC_TRANSFER 1
#endif
#endif
