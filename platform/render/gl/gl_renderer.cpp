// Frame drawing: sky, opaque batches, blob shadows, transparent batches, particles, overlay.
//
// Sections: set-up · frame · passes · read-back
#include "platform/render/gl/gl_renderer.h"

#include <cstddef>
#include <cstring>

#include "platform/core/log.h"
#include "platform/fx/particle_view.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_frame.h"
#include "platform/ui/ui_draw_list.h"

namespace tf {

using namespace gl;

namespace {

// Draws a built frame in a fixed order of passes, each with its own program and vertex array.
// Begin creates the GL objects and starts the shader builds, Finish looks up the uniforms, and
// Submit does nothing until both have succeeded. Submit sets the depth, culling and blend state
// that the passes inherit, so a pass that changes state needed later has to put it back. Instance
// data goes through Upload into buffers that grow and are reused from frame to frame. ReadPixels
// and Screenshot copy the finished picture back out.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void SetVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void SetRgb(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

// These layouts are relied on by the attribute pointers in Begin; a reordered field would
// otherwise be read as the wrong component without any GL error.
static_assert(sizeof(ParticleQuad) == 32, "particle instances are read as two vec4 attributes");
static_assert(offsetof(UiQuad, max) == offsetof(UiQuad, min) + sizeof(Vec2), "overlay rect is read as one vec4");
static_assert(offsetof(UiQuad, uvMax) == offsetof(UiQuad, uvMin) + sizeof(Vec2), "uv rect is read as one vec4");

}  // namespace

// ---- set-up -------------------------------------------------------------------------------------

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  // Without begun_ no buffers or vertex arrays were created. The programs, meshes and atlases
  // release their own objects when the members are destroyed after this body.
  if (!begun_ || !glDeleteBuffers) return;
  for (GLuint b : {instanceBuffer_, shadowBuffer_, particleBuffer_, uiBuffer_}) glDeleteBuffers(1, &b);
  for (GLuint v : {emptyVao_, shadowVao_, particleVao_, uiVao_}) glDeleteVertexArrays(1, &v);
}

bool GlRenderer::Begin(GlProcLoader loader) {
  if (!LoadGlApi(loader)) return false;
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  version_ = v ? v : "";
  // The prefix decides which #version line the shaders get. An empty version string counts as
  // desktop.
  desktop_ = version_.rfind("OpenGL ES", 0) != 0;
  mesh_.Begin("mesh", shaders::kMeshVertex, shaders::kMeshFragment, desktop_);
  sky_.Begin("sky", shaders::kSkyVertex, shaders::kSkyFragment, desktop_);
  shadow_.Begin("shadow", shaders::kShadowVertex, shaders::kShadowFragment, desktop_);
  particle_.Begin("particle", shaders::kParticleVertex, shaders::kParticleFragment, desktop_);
  ui_.Begin("overlay", shaders::kUiVertex, shaders::kUiFragment, desktop_);

  glGenBuffers(1, &instanceBuffer_);
  glGenBuffers(1, &shadowBuffer_);
  glGenBuffers(1, &particleBuffer_);
  glGenBuffers(1, &uiBuffer_);
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &shadowVao_);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), Offset(0));
  // Divisor 1 advances the attribute once per instance, so all four corners of a blob see the same
  // centre and radius; the corners themselves come from gl_VertexID.
  glVertexAttribDivisor(0, 1);

  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad), Offset(offsetof(ParticleQuad, position)));
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad), Offset(offsetof(ParticleQuad, color)));
  glVertexAttribDivisor(1, 1);

  // The overlay's quads are uploaded exactly as the interface lays them out.
  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(UiQuad));
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiQuad, min)));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiQuad, uvMin)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiQuad, color)));
  // The shader declares this input as uint, which needs the integer variant; glVertexAttribPointer
  // would convert the byte to a float.
  glVertexAttribIPointer(3, 1, GL_UNSIGNED_BYTE, stride, Offset(offsetof(UiQuad, texture)));
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiQuad, rotation)));
  glBindVertexArray(0);

  atlases_.Create();
  begun_ = true;
  // Sends the work to the driver now rather than at the next query.
  glFlush();
  return true;
}

bool GlRenderer::Finish() {
  if (!begun_) return false;
  if (ready_) return true;
  // Every program is finished, so that each broken one is reported.
  bool ok = true;
  for (GlProgram* p : {&mesh_, &sky_, &shadow_, &particle_, &ui_}) ok = p->Finish() && ok;
  if (!ok) return false;

  // The values are assigned by position, so this list must keep the order of the fields in
  // MeshUniforms.
  mu_ = {mesh_.Uniform("u_viewProjection"), mesh_.Uniform("u_uvScaleOffset"), mesh_.Uniform("u_pattern"),
         mesh_.Uniform("u_patternColor"),   mesh_.Uniform("u_lit"),           mesh_.Uniform("u_lightDirection"),
         mesh_.Uniform("u_lightColor"),     mesh_.Uniform("u_skyAmbient"),    mesh_.Uniform("u_groundAmbient"),
         mesh_.Uniform("u_eye"),            mesh_.Uniform("u_fogColor"),      mesh_.Uniform("u_fogRange")};
  skyInverse_ = sky_.Uniform("u_inverseViewProjection");
  skyTop_ = sky_.Uniform("u_top");
  skyHorizon_ = sky_.Uniform("u_horizon");
  shadowViewProjection_ = shadow_.Uniform("u_viewProjection");
  shadowOpacity_ = shadow_.Uniform("u_opacity");
  shadowEye_ = shadow_.Uniform("u_eye");
  shadowFog_ = shadow_.Uniform("u_fogRange");
  particleViewProjection_ = particle_.Uniform("u_viewProjection");
  particleRight_ = particle_.Uniform("u_cameraRight");
  particleUp_ = particle_.Uniform("u_cameraUp");
  uiViewport_ = ui_.Uniform("u_viewport");
  // glUniform1i writes to the program in use, so Use comes first. The units match those
  // GlAtlasTextures::Bind fills, and the program remembers them, so once is enough.
  ui_.Use();
  glUniform1i(ui_.Uniform("u_font"), 0);
  glUniform1i(ui_.Uniform("u_sprites"), 1);

  // GL keeps an error until it is queried, so one raised during Begin also surfaces here.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    LogError("render", "GL error " + std::to_string(err) + " while setting up the renderer");
    return false;
  }
  ready_ = true;
  return true;
}

// Leaves `buffer` bound to GL_ARRAY_BUFFER. With zero bytes nothing is written.
void GlRenderer::Upload(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    // The spare half avoids reallocating for each small increase: 1000 bytes into an empty buffer
    // reserve 1500, so 1400 bytes next frame fit. The buffer name stays the same, so vertex arrays
    // pointing at it remain valid.
    capacity = bytes + bytes / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// ---- frame --------------------------------------------------------------------------------------

void GlRenderer::Submit(const RenderFrame& f) {
  if (!ready_) return;
  glViewport(0, 0, f.view.width, f.view.height);
  // glClear respects the depth mask; with writes off the old depth values would survive the clear.
  glDepthMask(GL_TRUE);
  glClearColor(f.settings.skyHorizon.r, f.settings.skyHorizon.g, f.settings.skyHorizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawSky(f);

  Upload(instanceBuffer_, instanceCapacity_, f.instances.data(), f.instances.size() * sizeof(DrawInstance));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(f.frontFacesCounterClockwise ? GL_CCW : GL_CW);
  glDisable(GL_BLEND);
  // opaqueBatches is the split point in the batch list: with 10 batches and a value of 7, batches
  // 0 to 6 are drawn here and 7 to 9 after the shadows.
  DrawBatches(f, 0, f.opaqueBatches);

  glEnable(GL_BLEND);
  // Alpha uses GL_ONE as its source factor so that coverage accumulates: 0.5 drawn over 0.5 gives
  // 0.75, where GL_SRC_ALPHA would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // From here on, surfaces are still tested against the opaque depth but no longer hide each
  // other, so what overlaps is decided by the order of drawing.
  glDepthMask(GL_FALSE);
  DrawShadows(f);
  DrawBatches(f, f.opaqueBatches, static_cast<std::uint32_t>(f.batches.size()));
  DrawParticles(f);
  DrawOverlay(f);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// ---- passes -------------------------------------------------------------------------------------

void GlRenderer::DrawSky(const RenderFrame& f) {
  // With the depth test off GL writes no depth either, so the sky leaves the cleared depth buffer
  // untouched and everything after it draws over it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  sky_.Use();
  const Mat4 inv = glm::inverse(f.view.ViewProjection());
  glUniformMatrix4fv(skyInverse_, 1, GL_FALSE, &inv[0][0]);
  SetRgb(skyTop_, f.settings.skyTop);
  SetRgb(skyHorizon_, f.settings.skyHorizon);
  // Desktop core profile refuses to draw without a vertex array, even though this shader reads no
  // attributes.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::DrawBatches(const RenderFrame& f, std::uint32_t begin, std::uint32_t end) {
  if (begin >= end) return;
  const RenderSettings& s = f.settings;
  mesh_.Use();
  const Mat4 vp = f.view.ViewProjection();
  glUniformMatrix4fv(mu_.viewProjection, 1, GL_FALSE, &vp[0][0]);
  // The shader uses the direction in a dot product as it is, so it must have unit length.
  SetVec3(mu_.lightDirection, glm::normalize(s.lightDirection));
  SetRgb(mu_.lightColor, s.lightColor);
  SetRgb(mu_.skyAmbient, s.skyAmbient);
  SetRgb(mu_.groundAmbient, s.groundAmbient);
  SetVec3(mu_.eye, f.view.eye);
  // Fog takes the horizon colour, so distant meshes fade into the lower sky.
  SetRgb(mu_.fogColor, s.skyHorizon);
  glUniform2f(mu_.fogRange, s.fogStart, s.fogEnd);
  // Consecutive batches sharing a material object skip these uniforms. The comparison is by
  // address, so equal but separate materials are set again. The base colour is not among them,
  // since it comes with each instance.
  const Material* current = nullptr;
  for (std::uint32_t i = begin; i < end; ++i) {
    const DrawBatch& b = f.batches[i];
    if (b.material != current) {
      current = b.material;
      const Material& m = *current;
      glUniform1i(mu_.pattern, static_cast<GLint>(m.pattern));
      glUniform4f(mu_.patternColor, m.patternColor.r, m.patternColor.g, m.patternColor.b, m.patternColor.a);
      glUniform4f(mu_.uvScaleOffset, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
      glUniform1i(mu_.lit, m.lit ? 1 : 0);
    }
    const GlMeshCache::Entry& e = meshes_.Get(*b.mesh, instanceBuffer_);
    glBindVertexArray(e.vao);
    // The shadow upload and a first-time mesh upload change bindings, and PointInstances captures
    // whichever array buffer is bound, so it is bound again for each batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    GlMeshCache::PointInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
  }
}

void GlRenderer::DrawShadows(const RenderFrame& f) {
  if (f.shadows.empty()) return;
  shadowData_.resize(f.shadows.size());
  // Packs each blob as the single vec4 the shader reads: centre in xyz, radius in w.
  for (std::size_t i = 0; i < f.shadows.size(); ++i) shadowData_[i] = Vec4(f.shadows[i].center, f.shadows[i].radius);
  Upload(shadowBuffer_, shadowCapacity_, shadowData_.data(), shadowData_.size() * sizeof(Vec4));
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the blobs slightly towards the viewer in depth, so they do not flicker against the
  // ground they lie on.
  glPolygonOffset(-1, -1);
  shadow_.Use();
  const Mat4 vp = f.view.ViewProjection();
  glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, &vp[0][0]);
  glUniform1f(shadowOpacity_, f.settings.shadowOpacity);
  SetVec3(shadowEye_, f.view.eye);
  glUniform2f(shadowFog_, f.settings.fogStart, f.settings.fogEnd);
  glBindVertexArray(shadowVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(f.shadows.size()));
  // The transparent batches drawn next expect culling on and no offset.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawParticles(const RenderFrame& f) {
  if (!f.particles || f.particles->quads.empty()) return;
  const auto& quads = f.particles->quads;
  Upload(particleBuffer_, particleCapacity_, quads.data(), quads.size() * sizeof(ParticleQuad));
  // The quad's winding on screen depends on the handedness of the view, so culling could drop it.
  // The depth test stays on, which keeps particles hidden behind opaque meshes.
  glDisable(GL_CULL_FACE);
  particle_.Use();
  const Mat4 vp = f.view.ViewProjection();
  glUniformMatrix4fv(particleViewProjection_, 1, GL_FALSE, &vp[0][0]);
  // The camera's own axes in the world: billboards face the screen whatever the view's handedness.
  const Mat4 camera = glm::inverse(f.view.view);
  // Columns 0 and 1 of the inverse view matrix are the camera's right and up; normalizing removes
  // any scale, so the particle size alone sets the extent.
  SetVec3(particleRight_, glm::normalize(Vec3(camera[0])));
  SetVec3(particleUp_, glm::normalize(Vec3(camera[1])));
  glBindVertexArray(particleVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
}

void GlRenderer::DrawOverlay(const RenderFrame& f) {
  if (!f.ui || f.ui->quads.empty()) return;
  const auto& quads = f.ui->quads;
  Upload(uiBuffer_, uiCapacity_, quads.data(), quads.size() * sizeof(UiQuad));
  // The overlay covers the scene whatever its depth. Blending is still on from Submit, and quads
  // are blended in list order, later ones on top.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  atlases_.Bind();
  ui_.Use();
  // The shader divides pixel positions by this size to reach clip space.
  glUniform2f(uiViewport_, static_cast<float>(f.view.width), static_cast<float>(f.view.height));
  glBindVertexArray(uiVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
}

// ---- read-back ----------------------------------------------------------------------------------

bool GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
  if (!ready_ || width <= 0 || height <= 0) return false;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  readback_.resize(row * static_cast<std::size_t>(height));
  // Removes row padding, which the copy below does not expect: with an alignment of 8, a 3-pixel
  // row of 12 bytes would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  if (glGetError() != GL_NO_ERROR) {
    LogError("render", "reading back the framebuffer failed");
    return false;
  }
  // GL returns the bottom row first; images are stored top row first.
  rgba.resize(readback_.size());
  // For a height of 3, output row 0 comes from row 2, row 1 from itself and row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                readback_.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window's alpha is not part of the picture
  return true;
}

bool GlRenderer::Screenshot(const std::string& path, int width, int height) {
  std::vector<std::uint8_t> rgba;
  // A failed read stops here, so no file is written.
  return ReadPixels(width, height, rgba) && WritePng(path, width, height, rgba);
}

}  // namespace tf
