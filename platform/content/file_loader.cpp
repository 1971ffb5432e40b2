// Reading files and object entries: names, transforms, components and their fields; error messages.
#include "platform/content/file_loader.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/load_session.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tf {

// Member names as views: a lookup then compares by length instead of measuring the literal each time.
using namespace std::string_view_literals;

// A loader reads one document for one session. Its position (object_, component_, field_, loc_)
// moves as reading proceeds, and Error turns it into a message, so each step must put back what it
// changed.
FileLoader::FileLoader(LoadSession& session, std::string label, const JsonDocument& doc)
    : session_(session), label_(std::move(label)), doc_(doc) {}

// ---- messages -------------------------------------------------------------------------------------

void FileLoader::Report(std::uint32_t object, std::string_view component, std::string_view field,
                        const JsonPath& json, std::string_view what) {
  // Counted twice on purpose: errors_ tells whether this file is good, session_.errors whether the
  // whole transaction is kept. An error in a nested template thus also rolls back the scene that
  // uses it.
  ++errors_;
  ++session_.errors;
  std::string line = label_;
  // A line of 0 means the position has no known line, and the message then shows just the label.
  const int n = doc_.LineOf(json);
  if (n) line += ":" + std::to_string(n);
  line += ": ";
  // Names come from the file and may be any size: each shows its start.
  std::string where;
  // The path is shortened segment by segment, so in "Level/Door/Hinge" one huge name cannot push
  // the others out of the message.
  if (object != kNoObject) {
    std::string_view path = paths_[object];
    for (std::size_t slash; (slash = path.find('/')) != std::string_view::npos; path.remove_prefix(slash + 1))
      where.append(Excerpt(path.substr(0, slash))).push_back('/');
    where.append(Excerpt(path));
  }
  // Builds "Level/Door, Light.color: what". Without an object the part before the comma goes, and
  // the dot appears only between a component and a field.
  if (!component.empty() || !field.empty()) {
    if (!where.empty()) where += ", ";
    where.append(Excerpt(component));
    if (!component.empty() && !field.empty()) where += ".";
    where.append(Excerpt(field));
  }
  if (!where.empty()) line += where + ": ";
  line.append(what);
  // Held back with its line number as the sort key; nothing reaches the log before Flush.
  messages_.push_back({n, std::move(line)});
}

// The sort is stable, so messages for the same line keep the order they were reported in. Those
// without a line carry 0 and come first.
void FileLoader::Flush() {
  // Fields come out of the JSON library in key order, references at the end: file order reads better.
  std::stable_sort(messages_.begin(), messages_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& m : messages_) LogError("content", m.second);
  messages_.clear();
}

// For a position saved earlier: the loader's current one has moved on by the time such an error is
// found.
void FileLoader::Report(const Place& p, std::string_view what) { Report(p.object, p.component, p.field, p.json, what); }

void FileLoader::Error(std::string_view what) { Report(object_, component_, field_, loc_, what); }

// Takes one step into a field's value and records it twice: as text for the message and as a JSON
// step for the line lookup. From "points", pushing "[3]" and then ".x" gives the text
// "points[3].x" and the steps index 3 and key "x". atoi stops at the closing bracket, and a key
// step carries index -1.
void FileLoader::PushPath(std::string_view element) {
  fieldMarks_.push_back(field_.size());
  field_.append(element);
  if (!element.empty() && element.front() == '[')
    loc_.push_back({{}, std::atoi(std::string(element.substr(1)).c_str())});
  else
    loc_.push_back({std::string(element.substr(element.empty() || element.front() != '.' ? 0 : 1)), -1});
}

// Must pair with an earlier PushPath: the saved length cuts field_ back to what it was before that
// push, and back() on an empty list is undefined.
void FileLoader::PopPath() {
  field_.resize(fieldMarks_.back());
  fieldMarks_.pop_back();
  loc_.pop_back();
}

// Words a failed template lookup for the message. Ok gives an empty string, so callers test the
// status first.
std::string FileLoader::TemplateProblem(const std::string& name, const ContentLoader::TemplateResult& r) {
  using S = ContentLoader::TemplateStatus;
  switch (r.status) {
    case S::Ok: break;
    case S::BadName: return "bad template name \"" + name + "\"";
    case S::NotFound: return "template \"" + name + "\" not found (" + r.detail + ")";
    case S::Broken: return "template \"" + name + "\" has errors";
    case S::Cycle: return "template instance cycle: " + r.detail;
  }
  return {};
}

// ---- files ----------------------------------------------------------------------------------------

void FileLoader::CheckKeys(const Json& e, std::initializer_list<std::string_view> known) {
  // An unknown key is an error and not a warning, so a misspelled "postion" fails the load instead
  // of silently leaving the default.
  for (auto it = e.begin(); it != e.end(); ++it) {
    if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
    Step s(*this, it.key());
    // The message names the key itself, so the current field is set aside to keep it out of the
    // position text.
    const std::string saved = std::exchange(field_, {});
    Error("unknown key \"" + it.key() + "\"");
    field_ = saved;
  }
}

// Flush comes last so that whatever Finish reports is sorted in with the reading errors. No result
// is returned: the transaction judges the load by session_.errors.
void FileLoader::LoadScene() {
  ReadSceneRoots();
  Finish();
  Flush();
}

void FileLoader::ReadSceneRoots() {
  const Json& root = doc_.Root();
  if (!root.is_object()) {
    Error("expected a scene {\"scene\": name, \"objects\": [...]}");
    return;
  }
  CheckKeys(root, {"scene", "objects"});
  // The name may be left out; it is an error only when present with another type.
  if (auto n = root.find("scene"sv); n != root.end() && !n->is_string()) {
    Step s(*this, "scene");
    Error("expected the scene name as a string");
  }
  auto objects = root.find("objects"sv);
  if (objects == root.end() || !objects->is_array()) {
    Error("expected \"objects\": a list of object entries");
    return;
  }
  Step s(*this, "objects");
  // A bad entry does not stop the loop, so one attempt reports the errors of the later entries
  // too.
  for (std::size_t i = 0; i < objects->size(); ++i) {
    Step e(*this, i);
    BuildObject((*objects)[i], nullptr, kNoObject);
  }
}

// On errors the half-built root is not destroyed here. It is already listed in
// session_.createdRoots, and the transaction removes it.
SceneObject* FileLoader::LoadTemplate(const std::string& name) {
  SceneObject* root = ReadTemplateRoot(name);
  Finish();
  Flush();
  return errors_ ? nullptr : root;
}

SceneObject* FileLoader::ReadTemplateRoot(const std::string& name) {
  const Json& root = doc_.Root();
  if (!root.is_object()) {
    Error("expected a template {\"template\": name, \"object\": {...}}");
    return nullptr;
  }
  CheckKeys(root, {"template", "object"});
  // A missing name passes, but a different one does not: templates are found and cached by file
  // name.
  if (auto n = root.find("template"sv); n != root.end() && (!n->is_string() || n->get_ref<const std::string&>() != name)) {
    Step s(*this, "template");
    Error("the template's name must be its file name, \"" + name + "\"");
  }
  auto object = root.find("object"sv);
  if (object == root.end() || !object->is_object()) {
    Error("expected \"object\": the template's root object entry");
    return nullptr;
  }
  // Set just before building, because the first object created takes the name and clears it (see
  // AfterRootCreated).
  templateName_ = name;
  Step s(*this, "object");
  return BuildObject(*object, &session_.world.TemplateStore(), kNoObject);
}

// ---- objects --------------------------------------------------------------------------------------

std::uint32_t FileLoader::AddPath(std::uint32_t parent, std::string_view name) {
  // Paths are handed around as indexes into paths_. With "Door" at 0, adding "Hinge" under parent
  // 0 stores "Door/Hinge" and returns its own index.
  if (parent == kNoObject)
    paths_.emplace_back(name);
  else
    paths_.push_back(paths_[parent] + "/" + std::string(name));
  return static_cast<std::uint32_t>(paths_.size() - 1);
}

void FileLoader::AfterRootCreated(SceneObject* o, SceneObject* parent) {
  // Only tops of trees are recorded for rollback: objects without a parent or directly under the
  // template store. Anything deeper goes with its root.
  if (!parent || parent == &session_.world.TemplateStore()) session_.createdRoots.emplace_back(o);
  if (!templateName_.empty()) {
    session_.loader.NoteTemplateRoot(templateName_, o);
    // Cleared so that the template's child objects do not register themselves as its root.
    templateName_.clear();
  }
}

SceneObject* FileLoader::BuildObject(const Json& e, SceneObject* parent, std::uint32_t parentPath) {
  // Until the entry has a path of its own, errors are placed at its parent.
  object_ = parentPath;
  component_ = {};
  field_.clear();
  if (!e.is_object()) {
    Error("expected an object entry {\"name\": ..., \"components\": [...]}");
    return nullptr;
  }
  if (e.contains("instance"sv)) return BuildInstance(e, parent, parentPath);

  auto n = e.find("name"sv);
  // A missing name quietly becomes "Object". A name of the wrong type uses it too, but is reported
  // below; building goes on so that the rest of the entry is still checked.
  const std::string name = n != e.end() && n->is_string() ? n->get<std::string>() : "Object";
  const std::uint32_t path = AddPath(parentPath, name);
  object_ = path;
  // The slash separates path segments, so a name holding one would read as two objects.
  if (n != e.end() && (!n->is_string() || name.find('/') != std::string::npos)) {
    Step s(*this, "name");
    field_ = "name";
    Error(n->is_string() ? "object names cannot contain '/'" : "expected a string");
    field_.clear();
  }
  CheckKeys(e, {"name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"});

  SceneObject* o = session_.world.CreateObject(name, parent);
  AfterRootCreated(o, parent);
  RegisterId(e, o, false);
  ReadObjectProperties(e, *o);
  if (auto comps = e.find("components"sv); comps != e.end()) {
    Step s(*this, "components");
    if (!comps->is_array()) {
      field_ = "components";
      Error("expected a list of component entries");
      field_.clear();
    } else {
      for (std::size_t i = 0; i < comps->size(); ++i) {
        Step c(*this, i);
        BuildComponent((*comps)[i], *o);
        object_ = path;
      }
    }
  }
  component_ = {};
  // Asked only after the properties are read, since "active" decides it. The object and its
  // components exist by now; just the children can wait. Templates are read without owed_ and so
  // are built whole.
  if (owed_ && !o->ActiveSelf() && Defer(e, *o, path)) return o;
  BuildChildren(e, *o, path);
  return o;
}

bool FileLoader::Defer(const Json& e, SceneObject& o, std::uint32_t path) {
  // An outline of the children (see JsonDocument::SetOutlineInactiveChildren) holds all that is
  // looked at here: how many there are and their ids.
  auto children = e.find("children"sv);
  // Returning false sends the entry on to BuildChildren, which reports a list of the wrong type or
  // one nested too deeply right away.
  if (children == e.end() || !children->is_array() || children->empty() || depth_ >= kMaxDepth) return false;
  const std::size_t part = owed_->parts.size();
  // Saves what a later loader needs to resume here: path, location and depth are copied, while the
  // entry is a pointer into the document, which must therefore outlive the part.
  owed_->parts.push_back({Ref<SceneObject>(&o), &e, paths_[path], loc_, depth_});
  owed_->partOf[o.HandleIndex()] = part;
  NoteOwedIds(*children, part);
  {
    Step s(*this, "children");
    CheckOwedInstances(*children);
  }
  session_.world.DeferChildren(o);
  return true;
}

// Looks through the whole deferred subtree for templates with bad names or no file, so these fail
// the load now and not at first use. The templates' contents are not read here.
void FileLoader::CheckOwedInstances(const Json& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Json& e = entries[i];
    // Malformed entries are passed over here; BuildObject reports them when the part is built.
    if (!e.is_object()) continue;
    Step s(*this, i);
    if (auto inst = e.find("instance"sv); inst != e.end() && inst->is_string()) {
      const std::string& name = inst->get_ref<const std::string&>();
      using S = ContentLoader::TemplateStatus;
      ContentLoader::TemplateResult r;
      if (!ContentLoader::IsValidName(name)) {
        r.status = S::BadName;
      } else {
        // The answer is remembered per session: fifty instances of one template cost a single file
        // system query.
        auto [it, added] = session_.templateFiles.try_emplace(name, false);
        std::error_code ec;
        if (added) it->second = std::filesystem::is_regular_file(session_.loader.TemplatePath(name), ec);
        if (!it->second) r = {nullptr, S::NotFound, session_.loader.TemplatePath(name)};
      }
      if (r.status != S::Ok) {
        Step k(*this, "instance");
        field_ = "instance";
        Error(TemplateProblem(name, r));
        field_.clear();
      }
    }
    if (auto children = e.find("children"sv); children != e.end() && children->is_array()) {
      Step c(*this, "children");
      CheckOwedInstances(*children);
    }
  }
}

// Every id in the subtree maps to the same part, however deep. If part 4 holds a child "a" whose
// own child is "b", both lead to 4, because a part is built as a unit.
void FileLoader::NoteOwedIds(const Json& entries, std::size_t part) {
  // The ids object, component and instance entries give; field values named "id" are not ids.
  for (const Json& e : entries) {
    if (!e.is_object()) continue;
    if (auto id = e.find("id"sv); id != e.end() && id->is_string()) owed_->owedIds.emplace(id->get<std::string>(), part);
    if (auto comps = e.find("components"sv); comps != e.end() && comps->is_array())
      for (const Json& c : *comps)
        if (c.is_object())
          if (auto id = c.find("id"sv); id != c.end() && id->is_string()) owed_->owedIds.emplace(id->get<std::string>(), part);
    if (auto children = e.find("children"sv); children != e.end() && children->is_array()) NoteOwedIds(*children, part);
  }
}

// Resumes where Defer stopped. It needs a fresh loader: the saved path must land at index 0 of
// paths_, the index passed to BuildChildren. Restoring the depth keeps the nesting limit counting
// from the scene's root.
void FileLoader::BuildOwedPart(const OwedContent::Part& part) {
  SceneObject* o = part.object.Get();
  if (!o) return;
  paths_.push_back(part.path);
  loc_ = part.json;
  depth_ = part.depth;
  BuildChildren(*part.entry, *o, 0);
  Finish();
  Flush();
}

void FileLoader::BuildChildren(const Json& e, SceneObject& o, std::uint32_t path) {
  auto found = e.find("children"sv);
  if (found == e.end()) return;
  const Json* children = &doc_.Full(*found);  // inactive content may be read in outline only
  Step s(*this, "children");
  if (!children->is_array()) {
    object_ = path;
    field_ = "children";
    Error("expected a list of object entries");
    field_.clear();
    return;
  }
  // BuildObject and this method call each other, so the limit keeps a deeply nested file from
  // exhausting the stack.
  if (depth_ >= kMaxDepth) {
    object_ = path;
    field_ = "children";
    Error("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    field_.clear();
    return;
  }
  ++depth_;
  for (std::size_t i = 0; i < children->size(); ++i) {
    Step c(*this, i);
    BuildObject((*children)[i], &o, path);
  }
  --depth_;
  // The last child left object_ at its own path; later errors belong to the parent again.
  object_ = path;
}

// An id must be new both among this loader's ids and among those kept with the owed content, since
// parts of one scene are built by separate loaders. On a duplicate the first holder keeps the id.
void FileLoader::RegisterId(const Json& e, Object* target, bool isComponent) {
  auto it = e.find("id"sv);
  if (it == e.end()) return;
  Step s(*this, "id");
  const std::string saved = std::exchange(field_, "id");
  if (!it->is_string() || it->get_ref<const std::string&>().empty())
    Error("expected a non-empty string");
  else if ((owed_ && owed_->ids.count(it->get_ref<const std::string&>())) ||
           !ids_.emplace(it->get<std::string>(), IdTarget{target, isComponent}).second)
    Error("duplicate id \"" + it->get<std::string>() + "\"");
  field_ = saved;
}

// For a component that could not be created: its id is entered with a null target, so a lookup can
// tell it from an id that appears nowhere. A duplicate is ignored here.
void FileLoader::ReserveId(const Json& e, bool isComponent) {
  auto it = e.find("id"sv);
  if (it != e.end() && it->is_string()) ids_.emplace(it->get<std::string>(), IdTarget{nullptr, isComponent});
}

void FileLoader::ReadObjectProperties(const Json& e, SceneObject& o) {
  // Each property read with the same value rules as component fields.
  auto read = [&](std::string_view key, auto& value) {
    auto it = e.find(key);
    if (it == e.end()) return false;
    Step s(*this, key);
    field_ = key;
    // The generic message is added only when the value's reader failed without reporting anything
    // itself.
    const int before = errors_;
    const bool ok = FieldTraits<std::remove_reference_t<decltype(value)>>::Read(*it, value, *this);
    if (!ok && errors_ == before) Error("bad value");
    field_.clear();
    return ok;
  };
  std::string tag;
  if (read("tag", tag)) o.SetTag(tag);
  bool active = true;
  if (read("active", active)) o.SetActive(active);
  Vec3 v;
  if (read("position", v)) o.transform.SetLocalPosition(v);
  Quat q;
  if (read("rotation", q)) o.transform.SetLocalRotation(q);
  // Reusing v is harmless: a missing or bad scale makes read return false, and the position left
  // in v is not applied.
  if (read("scale", v)) o.transform.SetLocalScale(v);
  if (auto it = e.find("layer"sv); it != e.end()) {
    Step s(*this, "layer");
    field_ = "layer";
    // Layers are given by name, so a number is rejected. The -1 for a non-string is never looked
    // up, as the type is tested first.
    const int layer = it->is_string() ? session_.world.GetLayers().IndexOf(it->get_ref<const std::string&>()) : -1;
    if (!it->is_string())
      Error("expected a layer name");
    else if (layer < 0)
      Error("unknown layer \"" + it->get<std::string>() + "\"");
    else
      o.SetLayer(layer);
    field_.clear();
  }
}

// ---- components -----------------------------------------------------------------------------------

void FileLoader::BuildComponent(const Json& c, SceneObject& o) {
  component_ = {};
  field_.clear();
  if (!c.is_object()) {
    Error("expected a component entry {\"type\": ..., \"fields\": {...}}");
    return;
  }
  auto t = c.find("type"sv);
  if (t == c.end() || !t->is_string()) {
    Error("a component entry needs its \"type\" name");
    return;
  }
  component_ = t->get_ref<const std::string&>();
  CheckKeys(c, {"type", "id", "enabled", "fields"});
  // Checked before anything is created.
  const TypeInfo* type = TypeRegistry::Find(component_);
  // The order matters: a null type must be caught before its members are read. The first match
  // gives the message and takes precedence over bad fields.
  const char* problem = !type                ? "unknown component type"
                        : !type->isComponent ? "not a component type"
                        : !type->create      ? "this component type cannot be created (abstract)"
                                             : nullptr;
  auto fields = c.find("fields"sv);
  const bool badFields = fields != c.end() && !fields->is_object();
  if (problem || badFields) {
    Step s(*this, problem ? "type" : "fields");
    Error(problem ? problem : "expected \"fields\" as an object of field values");
    ReserveId(c, true);
    return;
  }
  Component* comp = session_.world.AddComponent(o, *type);
  component_ = type->name;
  RegisterId(c, comp, true);
  if (auto en = c.find("enabled"sv); en != c.end()) {
    Step s(*this, "enabled");
    field_ = "enabled";
    if (!en->is_boolean())
      Error("expected true or false");
    else
      comp->SetEnabled(en->get<bool>());
    field_.clear();
  }
  if (fields != c.end()) {
    Step s(*this, "fields");
    for (auto it = fields->begin(); it != fields->end(); ++it) {
      Step f(*this, it.key());
      const FieldInfo* fi = type->FindField(it.key());
      if (!fi) {
        field_ = it.key();
        Error("unknown field");
        field_.clear();
        continue;
      }
      ReadField(*fi, it.value(), *comp);
    }
  }
  // Runs after this entry's fields were read, even if some failed, but before Finish has handled
  // the file as a whole.
  comp->OnLoaded();
  // Walks from the type up through its bases. One entry per component is enough, hence the return
  // at the first required field found; whether it is set is not decided here.
  for (const TypeInfo* x = type; x; x = x->base)
    for (const FieldInfo& f : x->fields)
      if (f.required && f.isSet) {
        required_.push_back({comp, nullptr, object_, loc_});
        return;
      }
}

void FileLoader::ReadField(const FieldInfo& f, const Json& value, Component& c) {
  field_ = f.name;
  // field_ has just been restarted with the field's name, so lengths saved for an earlier field no
  // longer apply.
  fieldMarks_.clear();
  void* slot = f.In(static_cast<void*>(&c));
  const int before = errors_;
  const bool ok = f.read(value, slot, *this);
  // A reader can fail by returning false or by reporting an error; either marks the field as
  // failed. "expected ..." is added only if the reader was silent, so one mistake does not give
  // two messages.
  if (errors_ != before || !ok) {
    if (errors_ == before) Error(std::string("expected ") + f.kind);
    // The slot is the field's address inside this component, which tells it apart from the same
    // field of another instance.
    failedFields_.push_back(slot);
  }
  field_.clear();
}

}  // namespace tf
