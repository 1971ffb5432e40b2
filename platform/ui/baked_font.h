// The font as the build rasterized it (font_baker), compiled into the program.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tf {

extern const std::uint8_t kBakedFont[];
extern const std::size_t kBakedFontSize;
extern const char* const kBakedFontSource;  // the font file it was made from, for messages

}  // namespace tf
