// A screenshot read back from its PNG, with pixel lookups and a colour comparison, for window tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace tf::test {

struct ScreenImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first

  // False when the file cannot be read as an image.
  bool Load(const std::string& path) {
    int channels = 0;
    std::uint8_t* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) return false;
    rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
  }
  // Pixel (x right, y up from the bottom-left corner), clamped to the image.
  Color At(float x, float y) const {
    const int px = std::clamp(static_cast<int>(x), 0, width - 1);
    const int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((py * width + px) * 4)];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
  }
  std::size_t DistinctColours() const {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
      colours.insert(static_cast<std::uint32_t>(rgba[i]) << 16 | static_cast<std::uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
    return colours.size();
  }
};

// Colours within `tolerance` on every channel (alpha ignored), with both shown in 0-255 on failure.
inline ::testing::AssertionResult Near(const Color& got, const Color& want, float tolerance) {
  const float d = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255
                                       << ") want (" << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255 << ")";
}

}  // namespace tf::test
