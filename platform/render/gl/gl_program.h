// A linked shader program written in GLSL ES 3.00, translated for desktop GL 3.3 core when needed.
#pragma once
#include <string>

#include "platform/render/gl/gl_api.h"

namespace tf {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // Compiles and links; on failure logs the driver's message with `name` and returns false.
  // `desktop` swaps the "#version 300 es" line for "#version 330 core".
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, bool desktop) {
    Begin(name, vertexSource, fragmentSource, desktop);
    return Finish();
  }
  // Build in two halves: Begin hands the sources to the driver and asks for the link without
  // waiting; Finish waits for the result (logging the compile or link errors). A driver that
  // compiles on its own (a browser's graphics process) works meanwhile.
  void Begin(const char* name, const char* vertexSource, const char* fragmentSource, bool desktop);
  bool Finish();
  void Use() const { gl::glUseProgram(id_); }
  GLint Uniform(const char* name) const { return gl::glGetUniformLocation(id_, name); }
  bool Valid() const { return id_ != 0; }

 private:
  const char* name_ = "";
  GLuint id_ = 0;
  GLuint vs_ = 0, fs_ = 0;  // between Begin and Finish
};

}  // namespace tf
