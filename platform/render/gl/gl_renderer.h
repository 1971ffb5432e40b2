// The GLES 3.0 / WebGL2 backend: draws built frames into the current framebuffer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_atlas_textures.h"
#include "platform/render/gl/gl_mesh_cache.h"
#include "platform/core/math.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/render_backend.h"

namespace tf {

struct UiAtlas;

class GlRenderer : public RenderBackend {
 public:
  GlRenderer();
  ~GlRenderer() override;

  // Loads GL through `loader` (a context must be current), builds the shaders and buffers. False,
  // with the reason logged, when the context cannot run the renderer.
  bool Init(GlProcLoader loader) { return Begin(loader) && Finish(); }
  // Init in two halves, so that the driver compiles the shaders while the caller does other work
  // (a browser compiles them in its graphics process): Begin loads GL and hands over the shaders
  // without waiting for them; Finish waits, and sets up what needs the linked programs. Nothing
  // is drawn before Finish has succeeded.
  bool Begin(GlProcLoader loader);
  bool Finish();
  bool Ready() const { return ready_; }
  // "OpenGL ES 3.2 Mesa ..." or the desktop version string.
  const std::string& Version() const { return version_; }

  void SetFontAtlas(const UiAtlas* atlas) { atlases_.SetFont(atlas); }
  void SetSpriteAtlas(const UiAtlas* atlas) { atlases_.SetSprites(atlas); }

  void Submit(const RenderFrame& frame) override;

  // The framebuffer's pixels as RGBA rows, top row first. Call before swapping buffers.
  bool ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba);
  // ReadPixels written to a PNG file.
  bool Screenshot(const std::string& path, int width, int height);

 private:
  void DrawSky(const RenderFrame& f);
  void DrawBatches(const RenderFrame& f, std::uint32_t begin, std::uint32_t end);
  void DrawShadows(const RenderFrame& f);
  void DrawParticles(const RenderFrame& f);
  void DrawOverlay(const RenderFrame& f);
  // Uploads `bytes` into `buffer`, growing it (and `capacity`) when needed.
  static void Upload(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes);

  bool begun_ = false;  // GL loaded, buffers made
  bool ready_ = false;
  bool desktop_ = false;
  std::string version_;
  GlProgram mesh_, sky_, shadow_, particle_, ui_;
  struct MeshUniforms {
    GLint viewProjection, uvScaleOffset, pattern, patternColor, lit, lightDirection, lightColor, skyAmbient,
        groundAmbient, eye, fogColor, fogRange;
  } mu_{};
  GLint skyInverse_ = -1, skyTop_ = -1, skyHorizon_ = -1;
  GLint shadowViewProjection_ = -1, shadowOpacity_ = -1, shadowEye_ = -1, shadowFog_ = -1;
  GLint particleViewProjection_ = -1, particleRight_ = -1, particleUp_ = -1;
  GLint uiViewport_ = -1;
  GlMeshCache meshes_;
  GlAtlasTextures atlases_;
  GLuint emptyVao_ = 0, shadowVao_ = 0, particleVao_ = 0, uiVao_ = 0;
  GLuint instanceBuffer_ = 0, shadowBuffer_ = 0, particleBuffer_ = 0, uiBuffer_ = 0;
  std::size_t instanceCapacity_ = 0, shadowCapacity_ = 0, particleCapacity_ = 0, uiCapacity_ = 0;
  std::vector<Vec4> shadowData_;
  std::vector<std::uint8_t> readback_;
};

}  // namespace tf
