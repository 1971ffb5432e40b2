// The overlay's textures: the font and sprite atlases, re-uploaded whenever their version changes.
#pragma once
#include <cstdint>

#include "platform/render/gl/gl_api.h"

namespace tf {

struct UiAtlas;

class GlAtlasTextures {
 public:
  GlAtlasTextures() = default;
  GlAtlasTextures(const GlAtlasTextures&) = delete;
  GlAtlasTextures& operator=(const GlAtlasTextures&) = delete;
  ~GlAtlasTextures();

  void Create();
  void SetFont(const UiAtlas* atlas) { font_.source = atlas; }
  void SetSprites(const UiAtlas* atlas) { sprites_.source = atlas; }
  // Uploads what changed and binds the font to unit 0 and the sprites to unit 1; a missing or bad
  // atlas binds plain white.
  void Bind();

 private:
  struct Slot {
    const UiAtlas* source = nullptr;
    GLuint texture = 0;
    std::uint32_t version = 0;
    bool uploaded = false;
    bool reported = false;
  };
  void Refresh(Slot& slot, const char* what);

  Slot font_, sprites_;
  GLuint white_ = 0;
};

}  // namespace tf
