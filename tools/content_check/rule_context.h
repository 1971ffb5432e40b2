// What a content rule sees: the loaded trees of one scene or template, and where its failures go.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_info.h"

namespace twofold::check {

// "check: SCENE: Object/Path: rule: what"; `path` is "-" when no single object is at fault.
std::string FormatFailure(std::string_view label, std::string_view path, std::string_view rule,
                          std::string_view what);

class RuleContext {
 public:
  // `roots`: the scene's roots, or a template's root. Failures are appended to `out`.
  RuleContext(std::string label, std::vector<tf::SceneObject*> roots, std::vector<std::string>& out);

  const std::string& Label() const { return label_; }
  const std::vector<tf::SceneObject*>& Roots() const { return roots_; }
  // The rule that failures are reported under; the runner sets it before each rule.
  void SetRule(std::string_view name) { rule_.assign(name); }
  // One failure line, at `at` (null: the scene as a whole).
  void Fail(const tf::SceneObject* at, std::string_view what);
  int Failures() const { return failures_; }

  // Every object of the checked trees, inactive ones included, depth first in child order.
  std::vector<tf::SceneObject*> Objects() const;
  // Every component of the type or a derived one, in the same order.
  std::vector<tf::Component*> ComponentsOf(const tf::TypeInfo& type) const;
  template <class T>
  std::vector<T*> Components() const {
    std::vector<T*> out;
    for (tf::Component* c : ComponentsOf(tf::TypeOf<T>())) out.push_back(static_cast<T*>(c));
    return out;
  }
  // The only component of the type, or null when there is none or more than one (the rules that
  // count them report that).
  template <class T>
  T* Single() const {
    std::vector<T*> all = Components<T>();
    return all.size() == 1 ? all.front() : nullptr;
  }

 private:
  std::string label_;
  std::vector<tf::SceneObject*> roots_;
  std::vector<std::string>& out_;
  std::string rule_;
  int failures_ = 0;
};

// Formatting helpers for messages.
std::string Describe(const tf::Vec3& v);
std::string Describe(float value);

}  // namespace twofold::check
