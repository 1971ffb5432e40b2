// Installing the content loader into a world.
#include "platform/content/content_install.h"

#include <filesystem>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace tf {

namespace {
// Lets the world own the loader. It joins no phase: a template copy that went with an unloaded
// scene reads as gone and is simply read again on its next use.
class ContentModule final : public WorldSystem {
 public:
  ContentModule(World& world, std::string root) : loader(world, std::move(root)) {}
  void Run(World&, Phase) override {}
  ContentLoader loader;
};
}  // namespace

ContentLoader& InstallContent(World& world, std::string assetRoot) {
  auto& m = world.Adopt(std::make_unique<ContentModule>(world, std::move(assetRoot)));
  ContentLoader& loader = m.loader;
  world.SetModule<ContentLoader>(&loader);
  world.SetModule<AssetRegistry>(&loader.Assets());
  world.SetSceneLoader([&loader](World&, const std::string& name) { return loader.ReplaceScene(name); }, true);
  return loader;
}

bool LoadSceneFile(World& world, const std::string& path) {
  if (ContentLoader* loader = world.GetModule<ContentLoader>()) return loader->LoadSceneFile(path);
  const std::filesystem::path root = std::filesystem::path(path).parent_path().parent_path();
  ContentLoader loader(world, root.empty() ? "." : root.string());
  return loader.LoadSceneFile(path);
}

SceneObject* LoadTemplate(World& world, const std::string& name) {
  if (ContentLoader* loader = world.GetModule<ContentLoader>()) return loader->LoadTemplate(name);
  LogError("content", "no content loader installed, cannot load template \"" + name + "\"");
  return nullptr;
}

}  // namespace tf
