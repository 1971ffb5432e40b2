// Packs the scenes, templates and config files of an assets folder for a quick start-up (see
// packed_json.h).
//
//   content_pack ASSETS OUT
//
// writes OUT/scenes/<Name>.pack, OUT/templates/<name>.pack and OUT/config/<name>.pack, each from
// its JSON file. A broken
// file gets no pack: the game reads the JSON and reports its errors as ever.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/content/packed_json.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: content_pack ASSETS OUT\n", stderr);
    return 2;
  }
  if (!std::filesystem::is_directory(std::filesystem::path(argv[1]) / "scenes")) {
    std::fprintf(stderr, "content_pack: no scenes folder in %s\n", argv[1]);
    return 2;
  }
  std::string error;
  if (!tf::PackContentFolder(argv[1], argv[2], error)) {
    std::fprintf(stderr, "content_pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
