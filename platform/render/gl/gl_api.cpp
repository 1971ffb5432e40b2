// Entry point storage and loading.
#include "platform/render/gl/gl_api.h"

#include <string>

#include "platform/core/log.h"

namespace tf::gl {

// Defines a null pointer for each function in TF_GL_FUNCTIONS and fills them all from the window's
// loader, so none may be called before LoadGlApi has run.
#define TF_GL_DEFINE(type, name) type name = nullptr;
TF_GL_FUNCTIONS(TF_GL_DEFINE)
#undef TF_GL_DEFINE

bool LoadGlApi(GlProcLoader loader) {
  if (!loader) {
    LogError("render", "no GL loader given, cannot draw");
    return false;
  }
  // A missing function clears this but does not stop the loading, so one run logs all the absent
  // names.
  bool ok = true;
#define TF_GL_LOAD(type, name)                                                \
  name = reinterpret_cast<type>(loader(#name));                               \
  if (!name) {                                                                \
    LogError("render", std::string("GL entry point ") + #name + " is missing"); \
    ok = false;                                                               \
  }
  TF_GL_FUNCTIONS(TF_GL_LOAD)
#undef TF_GL_LOAD
  return ok;
}

}  // namespace tf::gl
