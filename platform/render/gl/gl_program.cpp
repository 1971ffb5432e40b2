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

GLuint Submit(GLenum kind, const std::string& source) {
  GLuint sh = glCreateShader(kind);
  const char* src = source.c_str();
  glShaderSource(sh, 1, &src, nullptr);
  glCompileShader(sh);
  return sh;
}

// A failed link's cause: the compile log of whichever stage failed, else the link log.
void ReportFailure(GLuint program, GLuint vs, GLuint fs, const char* name) {
  for (GLuint sh : {vs, fs}) {
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (ok) continue;
    char log[2048] = {};
    glGetShaderInfoLog(sh, sizeof(log), nullptr, log);
    LogError("render", std::string(sh == vs ? "vertex" : "fragment") + " shader of " + name + " does not compile: " + log);
    return;
  }
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof(log), nullptr, log);
  LogError("render", std::string("shader program ") + name + " does not link: " + log);
}

}  // namespace

GlProgram::~GlProgram() {
  if (!glDeleteProgram) return;
  if (vs_) glDeleteShader(vs_);
  if (fs_) glDeleteShader(fs_);
  if (id_) glDeleteProgram(id_);
}

void GlProgram::Begin(const char* name, const char* vertexSource, const char* fragmentSource, bool desktop) {
  name_ = name;
  vs_ = Submit(GL_VERTEX_SHADER, Translate(vertexSource, desktop));
  fs_ = Submit(GL_FRAGMENT_SHADER, Translate(fragmentSource, desktop));
  // Linking shaders that failed to compile fails too: the compile status is only read then, so
  // nothing here waits for the driver.
  id_ = glCreateProgram();
  glAttachShader(id_, vs_);
  glAttachShader(id_, fs_);
  glLinkProgram(id_);
}

bool GlProgram::Finish() {
  if (!vs_) return id_ != 0;  // finished already
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    ReportFailure(id_, vs_, fs_, name_);
    glDeleteProgram(id_);
    id_ = 0;
  }
  glDeleteShader(vs_);
  glDeleteShader(fs_);
  vs_ = fs_ = 0;
  return ok != 0;
}

}  // namespace tf
