// The browser game: a WebGL2 canvas filling the portrait page, touch and mouse, sound, saves in
// the browser's storage. In the web build this is what RunNative (native_app.h) runs.
#pragma once
#include "platform/app/app_hooks.h"
#include "platform/app/app_options.h"

namespace tf {

// Starts the page's frame loop and returns at once (the browser calls each frame); 0 when the
// game is running, 1 when it could not start (the reason is on the page and in the console).
int RunWeb(const AppOptions& options, const AppHooks& hooks);

}  // namespace tf
