// The desktop game: a portrait window, the mouse as the finger, sound, saves.
#pragma once
#include "platform/app/app_hooks.h"
#include "platform/app/app_options.h"

namespace tf {

// Returns the exit status; without a display it says in one line how to play instead and returns 1.
int RunNative(const AppOptions& options, const char* argv0, const AppHooks& hooks = {});

}  // namespace tf
