// Atlas uploads with checks on the image's size and channel count.
#include "platform/render/gl/gl_atlas_textures.h"

#include <string>

#include "platform/core/log.h"
#include "platform/ui/ui_draw_list.h"

namespace tf {

using namespace gl;

namespace {
// Keeps the font and sprite atlases on the GPU and binds them to texture units 0 and 1. Create
// makes the texture names and must run first, with the GL functions loaded. Bind then calls
// Refresh for each atlas, which uploads again only when the source's version has changed. An atlas
// that is absent or malformed is replaced by a single white texel, so a valid texture is bound
// either way.
void Filtering() {
  // The default minifying filter reads mipmaps, which are not uploaded here, and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

GlAtlasTextures::~GlAtlasTextures() {
  // The pointer is still null if GL was never loaded, and then there is nothing to delete.
  if (!glDeleteTextures) return;
  for (GLuint t : {font_.texture, sprites_.texture, white_})
    if (t) glDeleteTextures(1, &t);
}

void GlAtlasTextures::Create() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  Filtering();
  glGenTextures(1, &font_.texture);
  glGenTextures(1, &sprites_.texture);
}

void GlAtlasTextures::Refresh(Slot& s, const char* what) {
  const UiAtlas* a = s.source;
  if (!a || (s.uploaded && s.version == a->version)) return;
  s.version = a->version;
  const bool channelsOk = a->channels == 1 || a->channels == 4;
  // An unsupported channel count is replaced by 1 only to finish the product; channelsOk rejects
  // the image below.
  const auto expected = static_cast<std::size_t>(a->width) * static_cast<std::size_t>(a->height) *
                        static_cast<std::size_t>(channelsOk ? a->channels : 1);
  if (a->width <= 0 || a->height <= 0 || !channelsOk || a->pixels.size() != expected) {
    // Makes Bind use the white texel. The image is checked again on each call, but reported keeps
    // the log to one message until an upload succeeds.
    s.uploaded = false;
    if (!s.reported)
      LogError("render", std::string(what) + " atlas " + std::to_string(a->width) + "x" + std::to_string(a->height) + "x" +
                             std::to_string(a->channels) + " with " + std::to_string(a->pixels.size()) +
                             " bytes is not a 1- or 4-channel image, version " + std::to_string(a->version) +
                             " (drawn white)");
    s.reported = true;
    return;
  }
  glBindTexture(GL_TEXTURE_2D, s.texture);
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel row 5 texels wide
  // would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row 0 of the atlas is its top row and lands at texture coordinate v = 0, which is the
  // convention the overlay's quads use.
  if (a->channels == 1)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a->width, a->height, 0, GL_RED, GL_UNSIGNED_BYTE, a->pixels.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, a->width, a->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, a->pixels.data());
  Filtering();
  s.uploaded = true;
  s.reported = false;
}

void GlAtlasTextures::Bind() {
  // Both refreshes come before the binding below, because an upload binds its texture to whichever
  // unit is active.
  Refresh(font_, "font");
  Refresh(sprites_, "sprite");
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.uploaded ? font_.texture : white_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, sprites_.uploaded ? sprites_.texture : white_);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace tf
