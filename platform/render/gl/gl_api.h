// The GLES 3.0 entry points the renderer uses, loaded at run time from the window's GL loader.
// Only the subset shared by GLES 3.0, WebGL2 and desktop GL 3.3 core is listed.
#pragma once
// Makes GL callable through function pointers that share the names of the real functions. One
// macro list drives everything: it is expanded here into extern declarations, and in the source
// file into the definitions and the loading code. LoadGlApi must succeed with a current context
// before the first GL call, because the pointers start out null. Setting this macro to 0 before
// the include leaves only the types and constants of the GL header, without its function
// prototypes. A call to a function absent from the list then fails to compile instead of becoming
// a link dependency on a GL library.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

// Each entry pairs a pointer type with a function name, and X decides what becomes of it.
// X(PFNGLFLUSHPROC, glFlush) turns into an extern declaration, a definition set to nullptr, and a
// lookup of the string "glFlush". To add a function, add one line here, with a trailing backslash
// on every line but the last. The type must belong to the name, since the loaded address is cast
// to it unchecked. Every entry is required: one that the loader cannot find makes LoadGlApi return
// false.
#define TF_GL_FUNCTIONS(X)                                        \
  X(PFNGLGETSTRINGPROC, glGetString)                              \
  X(PFNGLGETERRORPROC, glGetError)                                \
  X(PFNGLFLUSHPROC, glFlush)                                      \
  X(PFNGLENABLEPROC, glEnable)                                    \
  X(PFNGLDISABLEPROC, glDisable)                                  \
  X(PFNGLVIEWPORTPROC, glViewport)                                \
  X(PFNGLCLEARPROC, glClear)                                      \
  X(PFNGLCLEARCOLORPROC, glClearColor)                            \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                              \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                              \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)              \
  X(PFNGLCULLFACEPROC, glCullFace)                                \
  X(PFNGLFRONTFACEPROC, glFrontFace)                              \
  X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                      \
  X(PFNGLCREATESHADERPROC, glCreateShader)                        \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                        \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                      \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                          \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                        \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                      \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                        \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                          \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                        \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)              \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                      \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                            \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)            \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                              \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                              \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                              \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                              \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                              \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                            \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                      \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                            \
  X(PFNGLBUFFERDATAPROC, glBufferData)                            \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                      \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                  \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)            \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                  \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)  \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)          \
  X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer)        \
  X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)          \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                            \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)          \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)      \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                          \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                    \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                          \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                      \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                            \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                      \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                          \
  X(PFNGLREADBUFFERPROC, glReadBuffer)                            \
  X(PFNGLREADPIXELSPROC, glReadPixels)

namespace tf {

// The window's loader: GL entry point by name, null when absent.
using GlProc = void (*)();
using GlProcLoader = GlProc (*)(const char* name);

namespace gl {
// Only declares the pointers, so this header can be included in many source files while the single
// definition of each stays in gl_api.cpp.
#define TF_GL_DECLARE(type, name) extern type name;
// Expanded inside tf::gl, so the pointers do not clash with global GL symbols. Code in tf that
// says "using namespace gl" can still write plain calls such as glFlush().
TF_GL_FUNCTIONS(TF_GL_DECLARE)
#undef TF_GL_DECLARE

// Loads every entry point with the current context's loader. False (with the missing name logged)
// when one is absent.
bool LoadGlApi(GlProcLoader loader);
}  // namespace gl

}  // namespace tf
