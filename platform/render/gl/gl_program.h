// A linked shader program written in GLSL ES 3.00, translated for desktop GL 3.3 core when needed.
#pragma once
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
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, bool desktop);
  void Use() const { gl::glUseProgram(id_); }
  GLint Uniform(const char* name) const { return gl::glGetUniformLocation(id_, name); }
  bool Valid() const { return id_ != 0; }

 private:
  GLuint id_ = 0;
};

}  // namespace tf
