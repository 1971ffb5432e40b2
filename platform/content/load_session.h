// What one load (a scene file, or a template on its own) shares across the files it reads.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace tf {

class ContentLoader;
class SceneObject;
class World;

struct LoadSession {
  World& world;
  ContentLoader& loader;
  std::vector<Ref<SceneObject>> createdRoots;  // scene roots and templates made by this load
  std::vector<std::string> templatesRead;      // template names read by this load, for rollback
  std::vector<std::string> templateStack;      // templates being read right now, outermost first
  int errors = 0;                              // across every file of the load
  std::unordered_map<std::string, bool> templateFiles;  // template name -> its file exists
};

}  // namespace tf
