// PNG encoding through stb_image_write.
#include "platform/render/png_writer.h"

#include "platform/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace tf {

// Checks that the pixel buffer matches the stated size, then has stb_image_write encode it as a
// four-channel PNG, logging either kind of failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The sizes are widened before multiplying so the product is not computed in int. A 2x3 image
  // needs exactly 24 bytes; the encoder gets only a pointer and could not notice a short buffer.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    LogError("render", "image of " + std::to_string(rgba.size()) + " bytes is not " + std::to_string(width) + "x" +
                           std::to_string(height) + " RGBA, " + path + " (not written)");
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    LogError("render", "cannot write the image file, " + path);
    return false;
  }
  return true;
}

}  // namespace tf
