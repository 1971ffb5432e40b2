// The tag table: which component a tagged object leads to, checked both ways.
#include "platform/core/type_info.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

namespace {

// Player bullets dispatch a hit by the collider's tag; the spawner is found by its tag.
constexpr TagUse kTagTable[] = {
    {"Enemy", "EnemyController", false},        {"headShot", "EnemyController", true},
    {"rollingGrinder", "RollingGrander", true}, {"rollingBarrel", "RollingBarrel", true},
    {"hex", "HexControl", true},                {"chest", "ChestController", false},
    {"enemyCreator", "EnemyCreator", false},
};

bool HasChildTagged(const tf::SceneObject& o, const char* tag) {
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    if (o.Child(i)->CompareTag(tag)) return true;
  return false;
}

}  // namespace

std::span<const TagUse> TagTable() { return kTagTable; }

void CheckTags(RuleContext& c) { CheckTagUses(c, TagTable()); }

void CheckTagUses(RuleContext& c, std::span<const TagUse> uses) {
  for (const TagUse& use : uses) {
    const tf::TypeInfo* type = tf::TypeRegistry::Find(use.type);
    if (!type) continue;
    const std::string tag = std::string("\"") + use.tag + "\"";
    // A tagged object must lead to its component: a bullet would hit it and find nothing.
    for (tf::SceneObject* o : c.Objects()) {
      if (!o->CompareTag(use.tag)) continue;
      const tf::SceneObject* holder = use.onParent ? o->Parent() : o;
      if (!holder || !holder->GetComponent(*type))
        c.Fail(o, "tagged " + tag + " but " + (use.onParent ? "its parent carries" : "it carries") + " no " + use.type);
    }
    // A component must be reachable by its tag: untagged, bullets pass it by.
    for (tf::Component* comp : c.ComponentsOf(*type)) {
      const tf::SceneObject& o = comp->Owner();
      if (use.onParent && !HasChildTagged(o, use.tag))
        c.Fail(&o, std::string("carries ") + use.type + " but no direct child is tagged " + tag);
      else if (!use.onParent && !o.CompareTag(use.tag))
        c.Fail(&o, std::string("carries ") + use.type + " but is tagged \"" + o.Tag() + "\", not " + tag);
    }
  }
}

}  // namespace twofold::check
