// Build step: rasterizes the interface font once and writes it as a C++ source of bytes, so the
// program starts without rasterizing and ships no font file.
//   font_baker FONT.ttf OUT.cpp
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/ui/font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_baker FONT.ttf OUT.cpp\n");
    return 2;
  }
  tf::Font font;
  if (!font.Load(argv[1])) return 1;  // the reason is logged
  const std::vector<std::uint8_t> bytes = font.Serialize();
  std::string name = argv[1];
  name = name.substr(name.find_last_of('/') + 1);

  std::string out;
  out.reserve(bytes.size() * 4 + 512);
  out += "// Written by font_baker from " + name + " at build time.\n";
  out += "#include \"platform/ui/baked_font.h\"\n\nnamespace tf {\n\n";
  out += "const char* const kBakedFontSource = \"" + name + "\";\n";
  out += "const std::size_t kBakedFontSize = " + std::to_string(bytes.size()) + ";\n";
  out += "const std::uint8_t kBakedFont[] = {\n";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += std::to_string(bytes[i]);
    out += (i % 32 == 31) ? ",\n" : ",";
  }
  out += "};\n\n}  // namespace tf\n";

  // Written beside and renamed, so an interrupted build leaves no half file behind.
  const std::string temp = std::string(argv[2]) + ".part";
  {
    std::ofstream f(temp, std::ios::binary);
    f << out;
    if (!f.flush()) {
      std::fprintf(stderr, "font_baker: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "font_baker: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
