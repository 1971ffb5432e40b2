// Scene and template loads: the all-or-nothing transaction and the per-load template cache.
#include "platform/content/content_loader.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/file_loader.h"
#include "platform/content/json_document.h"
#include "platform/content/load_session.h"
#include "platform/content/packed_json.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tf {

ContentLoader::ContentLoader(World& world, std::string assetRoot) : world_(world), root_(std::move(assetRoot)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  if (root_.empty()) root_.push_back('.');  // (assigning "." trips a false -Wrestrict in g++ 12)
}

ContentLoader::~ContentLoader() {
  if (owed_) world_.SetChildrenBuilder(nullptr);
}

bool ContentLoader::IsValidName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ' ' || c == '.';
  });
}

bool ContentLoader::Transaction(const std::function<void(LoadSession&)>& body,
                                const std::function<void(LoadSession&)>& beforeCreation) {
  if (session_ || world_.Loading()) {
    // Rolling back inside someone else's load would leave their pending creation list dangling.
    LogError("content", "cannot start a load while another load is running");
    return false;
  }
  LoadSession session{world_, *this};
  session_ = &session;
  world_.BeginLoad();
  body(session);
  const bool ok = session.errors == 0;
  if (!ok) {
    // Switched off before EndLoad so that no creation step of the broken content ever runs.
    for (const auto& r : session.createdRoots)
      if (SceneObject* o = r.Get()) o->SetActive(false);
    for (const std::string& name : session.templatesRead) templates_.erase(name);
  }
  for (auto it = templates_.begin(); it != templates_.end();) it = it->second.broken ? templates_.erase(it) : std::next(it);
  session_ = nullptr;
  if (ok && beforeCreation) beforeCreation(session);
  world_.EndLoad();  // creation steps may load templates themselves: the session is closed by now
  if (!ok) {
    for (std::size_t i = session.createdRoots.size(); i-- > 0;) {
      SceneObject* o = session.createdRoots[i].Get();
      if (!o) continue;
      if (world_.InFrame())
        world_.Destroy(o);
      else
        world_.DestroyNow(o);
    }
  }
  return ok;
}

bool ContentLoader::LoadScene(const std::string& name) {
  if (!IsValidName(name)) {
    LogError("content", "bad scene name \"" + name + "\"");
    return false;
  }
  auto doc = ReadScene(name);
  return doc && LoadSceneDocument(std::move(doc), ScenePath(name));
}

std::string ContentLoader::Packed(std::string_view kind, const std::string& name) const {
  return packedRoot_.empty() ? std::string() : PackedPath(packedRoot_, kind, name);
}

std::unique_ptr<JsonDocument> ContentLoader::ReadScene(const std::string& name) {
  const std::string path = ScenePath(name);
  auto doc = std::make_unique<JsonDocument>();
  doc->SetOutlineInactiveChildren(buildOnFirstUse_);  // what is built on first use is read then too
  if (!doc->ReadFile(path, path, Packed("scenes", name))) return nullptr;
  packedReads_ += doc->FromPacked();
  return doc;
}

bool ContentLoader::LoadSceneFile(const std::string& path) {
  auto doc = std::make_unique<JsonDocument>();
  doc->SetOutlineInactiveChildren(buildOnFirstUse_);  // what is built on first use is read then too
  if (!doc->ReadFile(path, path)) return false;
  return LoadSceneDocument(std::move(doc), path);
}

bool ContentLoader::ReplaceScene(const std::string& name) {
  if (!IsValidName(name)) {
    LogError("content", "bad scene name \"" + name + "\"");
    return false;
  }
  auto doc = ReadScene(name);
  return doc && LoadSceneDocument(std::move(doc), ScenePath(name), true);
}

bool ContentLoader::LoadSceneText(std::string text, const std::string& label) {
  auto doc = std::make_unique<JsonDocument>();
  doc->SetOutlineInactiveChildren(buildOnFirstUse_);
  if (!doc->Parse(std::move(text), label)) return false;
  return LoadSceneDocument(std::move(doc), label);
}

bool ContentLoader::LoadSceneDocument(std::unique_ptr<JsonDocument> doc, const std::string& label, bool replace) {
  const JsonDocument& file = *doc;
  // What the scene in the world still owes and its template copies stay until the new one is
  // complete: a load that fails gives them back.
  std::unique_ptr<OwedContent> previousOwed = std::move(owed_);
  auto previousTemplates = std::move(templates_);
  templates_.clear();  // each scene load reads its own copies
  if (buildOnFirstUse_) {
    owed_ = std::make_unique<OwedContent>();
    owed_->doc = std::move(doc);  // kept while any of its parts may still be built
    owed_->label = label;
    world_.SetChildrenBuilder([this](SceneObject& o) { BuildOwed(o); });
  }
  const auto unloadTheCurrentScene = [this](LoadSession& s) { world_.UnloadScene(s.createdRoots); };
  const bool ok = Transaction(
      [&](LoadSession& s) {
        FileLoader f(s, label, file);
        f.SetOwed(owed_.get());
        f.LoadScene();
      },
      replace ? std::function<void(LoadSession&)>(unloadTheCurrentScene) : nullptr);
  if (!ok) {
    owed_ = std::move(previousOwed);
    templates_ = std::move(previousTemplates);
  } else if (owed_ && owed_->parts.empty()) {
    owed_.reset();  // nothing owed: the file can go
  }
  return ok;
}

void ContentLoader::BuildOwed(SceneObject& o) {
  if (!owed_) return;
  auto it = owed_->partOf.find(o.HandleIndex());
  if (it == owed_->partOf.end()) return;
  const OwedContent::Part part = owed_->parts[it->second];  // a copy: building may owe new parts
  owed_->partOf.erase(it);
  if (part.object.Get() != &o) return;
  const auto build = [&](LoadSession& s) {
    const std::size_t before = o.ChildCount();
    FileLoader f(s, owed_->label, *owed_->doc);
    f.SetOwed(owed_.get());
    f.BuildOwedPart(part);
    // What a broken part made is taken away with the session's other roots.
    for (std::size_t i = before; i < o.ChildCount(); ++i) s.createdRoots.emplace_back(o.Child(i));
  };
  if (session_) {
    build(*session_);  // inside a running load (a reference into the part): its transaction covers it
  } else if (world_.Loading()) {
    LoadSession s{world_, *this};
    session_ = &s;
    build(s);
    session_ = nullptr;
    if (s.errors > 0) ++failedBuilds_;
  } else if (!Transaction(build)) {
    ++failedBuilds_;
  }
}

SceneObject* ContentLoader::LoadTemplate(const std::string& name) {
  if (session_) {
    // Inside a running load (from the file loader's own use) the cache answers directly.
    TemplateResult r = AcquireTemplate(*session_, name, false);
    return r.root;
  }
  SceneObject* root = nullptr;
  const bool ok = Transaction([&](LoadSession& s) {
    TemplateResult r = AcquireTemplate(s, name, true);
    switch (r.status) {
      case TemplateStatus::Ok: root = r.root; break;
      case TemplateStatus::BadName: LogError("content", "bad template name \"" + name + "\""); break;
      case TemplateStatus::NotFound: LogError("content", r.detail + ": template file not found"); break;
      case TemplateStatus::Broken:
      case TemplateStatus::Cycle: break;  // the template's own errors are logged
    }
    if (!root) ++s.errors;
  });
  return ok ? root : nullptr;
}

void ContentLoader::NoteTemplateRoot(const std::string& name, SceneObject* root) { templates_[name].root = root; }

ContentLoader::TemplateResult ContentLoader::AcquireTemplate(LoadSession& s, const std::string& name, bool forInstance) {
  if (!IsValidName(name)) return {nullptr, TemplateStatus::BadName, {}};
  if (auto it = templates_.find(name); it != templates_.end()) {
    TemplateEntry& e = it->second;
    if (e.broken) return {nullptr, TemplateStatus::Broken, {}};
    if (e.reading && (forInstance || !e.root.Get())) {
      std::string chain;
      auto from = std::find(s.templateStack.begin(), s.templateStack.end(), name);
      for (auto i = from; i != s.templateStack.end(); ++i) chain += *i + " -> ";
      return {nullptr, TemplateStatus::Cycle, chain + name};
    }
    if (SceneObject* root = e.root.Get()) return {root, TemplateStatus::Ok, {}};
    templates_.erase(it);  // its copy went with an unloaded scene: read the file again
  }
  const std::string path = TemplatePath(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {nullptr, TemplateStatus::NotFound, path};

  TemplateEntry& entry = templates_[name];  // map nodes stay put while nested templates are added
  entry.reading = true;
  s.templatesRead.push_back(name);
  JsonDocument doc;
  SceneObject* root = nullptr;
  int errors = 1;
  if (doc.ReadFile(path, path, Packed("templates", name))) {
    packedReads_ += doc.FromPacked();
    s.templateStack.push_back(name);
    FileLoader file(s, path, doc);
    root = file.LoadTemplate(name);
    errors = file.Errors();
    s.templateStack.pop_back();
  } else {
    ++s.errors;
  }
  entry.reading = false;
  if (errors > 0 || !root) {
    entry.broken = true;
    return {nullptr, TemplateStatus::Broken, {}};
  }
  entry.root = root;
  return {root, TemplateStatus::Ok, {}};
}

}  // namespace tf
