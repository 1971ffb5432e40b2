// Reads one scene or template file into the world: objects, components and fields, then references.
//
// Implemented in three files: file_loader.cpp (files, objects, components, messages),
// file_loader_instances.cpp (template instances and their overrides) and file_loader_values.cpp
// (the FieldReader side: references, templates, layers, assets, events, the second pass that
// resolves them, required references).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/content_loader.h"
#include "platform/content/json_document.h"
#include "platform/core/field_io.h"

namespace tf {

class Component;
class SceneObject;
struct FieldInfo;
struct LoadSession;
struct SceneEvent;

// What a scene load left to build on first use: the children of inactive objects (see
// World::DeferChildren), with the parsed file they come from and the ids every load of that
// file has made, so references between the parts resolve whenever each part is built.
struct OwedContent {
  struct Part {
    Ref<SceneObject> object;  // the inactive object the children belong to
    const Json* entry;        // its entry in `doc`
    std::string path;         // its object path, for messages
    JsonPath json;            // where the entry sits in `doc`, for line numbers
    int depth;                // its nesting depth, for the file's depth limit
  };
  std::unique_ptr<JsonDocument> doc;
  std::string label;
  std::vector<Part> parts;
  std::unordered_map<std::uint32_t, std::size_t> partOf;  // object handle index -> part
  std::unordered_map<std::string, std::size_t> owedIds;    // ids inside parts not yet built
  struct Id {
    RefBase target;
    bool isComponent;
  };
  std::unordered_map<std::string, Id> ids;  // ids of everything built so far
};

class FileLoader final : public FieldReader {
 public:
  // `label` names the file in messages; `doc` must outlive the loader.
  FileLoader(LoadSession& session, std::string label, const JsonDocument& doc);

  // {"scene": name, "objects": [entries]}: the entries become scene roots.
  void LoadScene();
  // {"template": name, "object": entry}: the entry becomes a template root. Null on errors.
  SceneObject* LoadTemplate(const std::string& name);
  // With `owed` set, LoadScene leaves the children of inactive objects to build on first use and
  // records them there; references resolve against everything `owed` knows.
  void SetOwed(OwedContent* owed) { owed_ = owed; }
  // Builds the children `part` (of `owed`) left unbuilt, as LoadScene would have.
  void BuildOwedPart(const OwedContent::Part& part);
  int Errors() const { return errors_; }

  // ---- FieldReader ----
  void Error(std::string_view what) override;
  bool ReadRef(const Json& j, RefBase& out, const TypeInfo* componentType) override;
  bool ReadTemplate(const Json& j, RefBase& out) override;
  bool ReadLayerMask(const Json& j, std::uint32_t& out) override;
  bool ReadAsset(const Json& j, std::string_view kind, const void*& out) override;
  bool ReadEvent(const Json& j, SceneEvent& out) override;
  void PushPath(std::string_view element) override;
  void PopPath() override;

 private:
  static constexpr std::uint32_t kNoObject = 0xffffffffu;
  // Deeper trees are refused rather than risking the stack on a runaway file.
  static constexpr int kMaxDepth = 200;

  // Where a value sits: for messages now or after the second pass.
  struct Place {
    std::uint32_t object = kNoObject;  // index into paths_
    std::string_view component;
    std::string field;
    JsonPath json;
  };
  struct IdTarget {
    Object* object;  // null: the entry was broken and is reported already
    bool isComponent;
  };
  struct PendingRef {
    RefBase* slot;
    const TypeInfo* type;  // null: an object reference
    std::string id;
    Place place;
  };
  struct PendingEvent {
    SceneEvent* slot;
    const Json* eventJson;
    Place place;
  };
  struct RequiredCheck {
    const Component* component;
    const FieldInfo* field;  // null: every required field of the type
    std::uint32_t object;
    JsonPath json;
  };
  // Pushes one step onto the JSON location while in scope.
  struct Step {
    Step(FileLoader& f, std::string_view key) : f_(f) { f_.loc_.push_back({std::string(key), -1}); }
    Step(FileLoader& f, std::size_t index) : f_(f) { f_.loc_.push_back({{}, static_cast<int>(index)}); }
    ~Step() { f_.loc_.pop_back(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    FileLoader& f_;
  };

  // file_loader.cpp, file_loader_instances.cpp
  void ReadSceneRoots();
  SceneObject* ReadTemplateRoot(const std::string& name);
  void Flush();
  SceneObject* BuildObject(const Json& e, SceneObject* parent, std::uint32_t parentPath);
  SceneObject* BuildInstance(const Json& e, SceneObject* parent, std::uint32_t parentPath);
  void BuildComponent(const Json& c, SceneObject& o);
  void BuildChildren(const Json& e, SceneObject& o, std::uint32_t path);
  void ReadObjectProperties(const Json& e, SceneObject& o);
  void ApplyOverrides(const Json& overrides, SceneObject& root, std::uint32_t rootPath);
  void ReadField(const FieldInfo& f, const Json& value, Component& c);
  void RegisterId(const Json& e, Object* target, bool isComponent);
  // Keeps the id of an entry that could not be made, so references to it add no second error.
  void ReserveId(const Json& e, bool isComponent);
  void CheckKeys(const Json& e, std::initializer_list<std::string_view> known);
  void AfterRootCreated(SceneObject* o, SceneObject* parent);
  std::uint32_t AddPath(std::uint32_t parent, std::string_view name);
  static std::string TemplateProblem(const std::string& name, const ContentLoader::TemplateResult& r);
  Place Here() const { return {object_, component_, field_, loc_}; }
  void Report(const Place& p, std::string_view what);
  void Report(std::uint32_t object, std::string_view component, std::string_view field, const JsonPath& json,
              std::string_view what);

  // file_loader_values.cpp
  void Finish();
  void ResolveRefs();
  void ResolveEvents();
  bool ResolveEvent(const PendingEvent& p);
  void CheckRequired();
  bool FindId(const std::string& id, IdTarget& out) const;
  // Owed children (see SetOwed).
  bool Defer(const Json& e, SceneObject& o, std::uint32_t path);
  void NoteOwedIds(const Json& entry, std::size_t part);
  // The templates that instances in owed children copy exist, so a missing one shows at the load
  // and not when the part is first needed (the rest is checked when it is built).
  void CheckOwedInstances(const Json& entries);
  void BuildOwedFor(const std::string& id);

  LoadSession& session_;
  OwedContent* owed_ = nullptr;
  std::string label_;
  const JsonDocument& doc_;
  int errors_ = 0;
  int depth_ = 0;
  std::string templateName_;  // set while the template's root is still to be made

  // Context of the value being read.
  JsonPath loc_;
  std::uint32_t object_ = kNoObject;
  std::string_view component_;
  std::string field_;
  std::vector<std::size_t> fieldMarks_;
  std::vector<std::string> paths_;  // object paths in this file

  std::unordered_map<std::string, IdTarget> ids_;
  std::vector<PendingRef> refs_;
  std::vector<PendingEvent> events_;
  std::vector<RequiredCheck> required_;
  std::vector<const void*> failedFields_;  // already reported: no "missing required" on top
  std::vector<std::pair<int, std::string>> messages_;  // (line, message), logged in line order
};

}  // namespace tf
