// The rule context: failure lines and searches over the checked trees.
#include "tools/content_check/rule_context.h"

#include <cstdio>

namespace twofold::check {

// Builds the failure lines and gathers objects and components from the checked trees. Fail joins
// the context's label and current rule to a message, appends the line to the caller's list and
// counts it. Component searches filter the list that Objects collects, and each search walks the
// trees again.
std::string FormatFailure(std::string_view label, std::string_view path, std::string_view rule,
                          std::string_view what) {
  std::string line = "check: ";
  line.append(label).append(": ").append(path).append(": ").append(rule).append(": ").append(what);
  return line;
}

// The output list is held by reference, so it must outlive the context.
RuleContext::RuleContext(std::string label, std::vector<tf::SceneObject*> roots, std::vector<std::string>& out)
    : label_(std::move(label)), roots_(std::move(roots)), out_(out) {}

void RuleContext::Fail(const tf::SceneObject* at, std::string_view what) {
  out_.push_back(FormatFailure(label_, at ? at->Path() : std::string("-"), rule_, what));
  ++failures_;
}

namespace {
void Collect(tf::SceneObject* o, std::vector<tf::SceneObject*>& out) {
  // Adding the object before its children puts a parent ahead of its whole subtree.
  out.push_back(o);
  for (std::size_t i = 0; i < o->ChildCount(); ++i) Collect(o->Child(i), out);
}
}  // namespace

std::vector<tf::SceneObject*> RuleContext::Objects() const {
  std::vector<tf::SceneObject*> out;
  for (tf::SceneObject* root : roots_) Collect(root, out);
  return out;
}

std::vector<tf::Component*> RuleContext::ComponentsOf(const tf::TypeInfo& type) const {
  std::vector<tf::Component*> out;
  for (tf::SceneObject* o : Objects())
    for (tf::Component* c : o->Components())
      if (c->Type().IsA(type)) out.push_back(c);
  return out;
}

std::string Describe(const tf::Vec3& v) {
  return "(" + Describe(v.x) + ", " + Describe(v.y) + ", " + Describe(v.z) + ")";
}

std::string Describe(float value) {
  char buf[32];
  // Six significant digits hide float rounding: 3.2f prints as 3.2, not 3.20000005.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return buf;
}

}  // namespace twofold::check
