// Loads scene and template files into a world, all or nothing, with every error logged.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/content/asset_registry.h"
#include "platform/core/object.h"

namespace tf {

class World;
class SceneObject;
class JsonDocument;
struct LoadSession;
struct OwedContent;

class ContentLoader {
 public:
  // Scenes are read from <assetRoot>/scenes/<Name>.json, templates from <assetRoot>/templates/<name>.json.
  ContentLoader(World& world, std::string assetRoot);
  ~ContentLoader();
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  // On: a scene load leaves the children of its inactive objects unbuilt until they are first
  // needed (World::DeferChildren): most of a scene is switched off, and is then never built. Such
  // children are checked when they are built; their errors are logged then and what was built of
  // them is taken away. Off (the default): a scene load checks and builds its whole file.
  void SetBuildOnFirstUse(bool on) { buildOnFirstUse_ = on; }

  // A folder of the scenes and templates packed at build time (packed_json.h), read instead of the
  // JSON files they were made from; a packed file that no longer matches its source is passed
  // over. Empty (the default): only the JSON files are read.
  void SetPackedRoot(std::string folder) { packedRoot_ = std::move(folder); }
  // Scene and template files read from their packed form since the loader was made.
  int PackedReads() const { return packedReads_; }

  World& GetWorld() const { return world_; }
  const std::string& Root() const { return root_; }
  // Meshes, materials, sprites and clips that content names; filled by the modules that own them.
  AssetRegistry& Assets() { return assets_; }
  const AssetRegistry& Assets() const { return assets_; }

  // Adds a scene's objects to the world (nothing is unloaded first: see ReplaceScene).
  // Either the whole file loads and then the creation steps run in execution order, or every error
  // is logged ("content: FILE:LINE: Object/Path, Type.field: what"), nothing the load made is left
  // in the world and the result is false. Each scene load reads its own copies of the templates.
  bool LoadScene(const std::string& name);
  bool LoadSceneFile(const std::string& path);
  // `label` stands for the file name in error messages.
  bool LoadSceneText(std::string text, const std::string& label);
  // The world's scene loader: loads a scene beside the current one and, once it is complete and
  // before its creation steps, unloads the current one. A scene that cannot be loaded leaves the
  // current scene, its templates and its unbuilt parts as they were.
  bool ReplaceScene(const std::string& name);

  // Parts left to build on first use (SetBuildOnFirstUse) that could not be built when they
  // were needed, since the engine started. Their errors are logged; the part stays empty.
  int FailedBuilds() const { return failedBuilds_; }

  // The current copy of a template (kept under World::TemplateStore), read on first use since the
  // last scene load; null when it is missing or broken (errors logged).
  SceneObject* LoadTemplate(const std::string& name);
  // The next use of any template reads its file again.
  void ForgetTemplates() { templates_.clear(); }

  std::string ScenePath(const std::string& name) const { return root_ + "/scenes/" + name + ".json"; }
  std::string TemplatePath(const std::string& name) const { return root_ + "/templates/" + name + ".json"; }
  // Names of scenes and templates stay inside their folders: letters, digits, '_', '-', ' ', '.',
  // not starting with '.'.
  static bool IsValidName(const std::string& name);

  // ---- used by the file loader while a load runs ----
  enum class TemplateStatus { Ok, BadName, NotFound, Broken, Cycle };
  struct TemplateResult {
    SceneObject* root = nullptr;
    TemplateStatus status = TemplateStatus::Ok;
    std::string detail;  // the missing file, or the cycle "a -> b -> a"
  };
  // `forInstance`: the tree is about to be copied, so it must be complete (not still being read).
  TemplateResult AcquireTemplate(LoadSession& session, const std::string& name, bool forInstance);
  // A template's root exists (before its fields are read), so references to it can resolve.
  void NoteTemplateRoot(const std::string& name, SceneObject* root);

 private:
  struct TemplateEntry {
    Ref<SceneObject> root;
    bool reading = false;
    bool broken = false;
  };
  // Runs `body` between World::BeginLoad and EndLoad; rolls back everything it made on errors.
  // `beforeCreation` runs once the load succeeded, before the creation steps.
  bool Transaction(const std::function<void(LoadSession&)>& body,
                   const std::function<void(LoadSession&)>& beforeCreation = {});
  // `replace`: the load takes the place of the current scene (ReplaceScene).
  bool LoadSceneDocument(std::unique_ptr<JsonDocument> doc, const std::string& label, bool replace = false);
  // The world's children builder: builds what the last scene load left owed to `o`.
  void BuildOwed(SceneObject& o);

  World& world_;
  std::string root_;
  AssetRegistry assets_;
  std::map<std::string, TemplateEntry, std::less<>> templates_;
  LoadSession* session_ = nullptr;
  // The packed form of <kind>/<name>.json; empty without a packed root.
  std::string Packed(std::string_view kind, const std::string& name) const;
  // scenes/<name>.json read (from its pack when it has one), or null with its error logged.
  std::unique_ptr<JsonDocument> ReadScene(const std::string& name);

  std::string packedRoot_;
  int packedReads_ = 0;
  bool buildOnFirstUse_ = false;
  int failedBuilds_ = 0;
  std::unique_ptr<OwedContent> owed_;
};

}  // namespace tf
