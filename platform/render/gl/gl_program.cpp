// Shader compilation with readable errors.
#include "platform/render/gl/gl_program.h"

#include <string>

#include "platform/core/log.h"

namespace tf {

using namespace gl;

namespace {

std::string Translate(const char* source, bool desktop) {
  std::string s(source);
  static const std::string es = "#version 300 es";
  if (desktop && s.compare(0, es.size(), es) == 0) s.replace(0, es.size(), "#version 330 core");
  return s;
}

GLuint Compile(GLenum kind, const std::string& source, const char* name) {
  GLuint sh = glCreateShader(kind);
  const char* src = source.c_str();
  glShaderSource(sh, 1, &src, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(sh, sizeof(log), nullptr, log);
    LogError("render", std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of " + name +
                           " does not compile: " + log);
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_ && glDeleteProgram) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, bool desktop) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, Translate(vertexSource, desktop), name);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, Translate(fragmentSource, desktop), name);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof(log), nullptr, log);
    LogError("render", std::string("shader program ") + name + " does not link: " + log);
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

}  // namespace tf
