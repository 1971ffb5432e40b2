// Writes RGBA images (top row first) as PNG files: screenshots and test images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tf {

// False, with the reason logged, when the size does not match or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace tf
