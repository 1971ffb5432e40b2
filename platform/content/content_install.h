// Content loading for a world: the scene loader hook, the asset registry, and helpers for tests and tools.
#pragma once
#include <string>

#include "platform/content/content_loader.h"

namespace tf {

class World;
class SceneObject;

// Creates the world's content loader (owned by the world) reading from `assetRoot`, makes
// World::LoadSceneNow / RequestSceneLoad read <assetRoot>/scenes/<Name>.json, and registers the
// loader and its asset registry as world modules (world.GetModule<ContentLoader>() and
// world.GetModule<AssetRegistry>()).
ContentLoader& InstallContent(World& world, std::string assetRoot);

// Loads one scene file into the world with the installed loader; without one, with a loader whose
// root is the folder above the file's own (<root>/scenes/X.json), so its templates are found.
bool LoadSceneFile(World& world, const std::string& path);

// The installed loader's current copy of a template; null (logged) when missing or broken, or
// when no loader is installed.
SceneObject* LoadTemplate(World& world, const std::string& name);

}  // namespace tf
