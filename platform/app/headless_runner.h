// Runs the game without a window: fixed frame time, scripted touches, dumps and a summary.
#pragma once
#include "platform/app/app_hooks.h"
#include "platform/app/app_options.h"

namespace tf {

// Returns the process exit status: 0 on success, 1 when content is broken, 2 for bad arguments
// or files.
int RunHeadless(const AppOptions& options, const char* argv0, const AppHooks& hooks = {});

}  // namespace tf
