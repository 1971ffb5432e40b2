// Interface system: component lists, press routing and building the draw list.
#include "platform/ui/ui_system.h"

#include <cmath>

#include "platform/core/debug_lines.h"
#include "platform/core/trace_sink.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_walk.h"
#include "platform/ui/world_text.h"

namespace tf {

namespace {

// Hierarchy order: compares the child-index paths from the scene roots.
bool HierarchyBefore(const SceneObject& a, const SceneObject& b) {
  // The walk up stops after 32 steps, so these fixed arrays cannot overflow and comparing needs no
  // allocation.
  int pa[32], pb[32];
  int na = 0, nb = 0;
  auto path = [](const SceneObject& o, int* out, int& n) {
    int rev[32];
    int k = 0;
    for (const SceneObject* x = &o; x && k < 32; x = x->Parent())
      rev[k++] = x->Parent() ? x->transform.SiblingIndex() : x->RootIndex();
    n = k;
    // Indices were collected from the object upwards. They are turned round so that the root's
    // comes first and decides first.
    for (int i = 0; i < k; ++i) out[i] = rev[k - 1 - i];
  };
  path(a, pa, na);
  path(b, pb, nb);
  // A path that is the start of another sorts before it, so parents come before their children:
  // {0, 2}, then {0, 2, 1}, then {1}.
  return std::lexicographical_compare(pa, pa + na, pb, pb + nb);
}

// Starts at the parent, so a canvas does not count as its own outer one. A disabled outer canvas
// does not count either, which leaves the inner one to be walked by itself.
bool NestedInCanvas(const Canvas& c) {
  for (const SceneObject* o = c.Owner().Parent(); o; o = o->Parent())
    if (const Canvas* outer = o->GetComponent<Canvas>(); outer && outer->Enabled()) return true;
  return false;
}

}  // namespace

// Room for a full game screen up front, so the first touch of a session does not allocate either.
UiSystem::UiSystem() {
  hitTargets_.reserve(256);
  clicks_.reserve(32);
  drawList_.quads.reserve(2048);
}

// Unordered lists with each member's place stored in it: adding and removing cost O(1).
void UiSystem::AddCanvas(Canvas& c) {
  // An index of 0 or more means already listed, so adding twice does nothing.
  if (c.listIndex_ >= 0) return;
  c.listIndex_ = static_cast<int>(canvases_.size());
  canvases_.push_back(&c);
  // Grows the sorted list along with this one, so that SortCanvases never has to allocate during a
  // frame.
  sortedCanvases_.reserve(canvases_.capacity());
}

void UiSystem::RemoveCanvas(Canvas& c) {
  const int i = c.listIndex_;
  // The slot must hold this very canvas. Removing one that is not listed here does nothing.
  if (i < 0 || i >= static_cast<int>(canvases_.size()) || canvases_[i] != &c) return;
  // The last canvas fills the gap: removing slot 1 of 4 moves slot 3 into it. The order is lost,
  // which is why SortCanvases sorts afresh.
  canvases_[i] = canvases_.back();
  canvases_[i]->listIndex_ = i;
  canvases_.pop_back();
  // Must come after the moved member got its index. When `c` is itself the last one, the line
  // above has just written `i` into it, and it would otherwise still count as listed.
  c.listIndex_ = -1;
}

void UiSystem::AddWorldText(WorldText& t) {
  if (t.listIndex_ >= 0) return;
  t.listIndex_ = static_cast<int>(worldTexts_.size());
  worldTexts_.push_back(&t);
  worldTextLayout_.Reserve(worldTexts_.capacity());
}

// The same swap with the last member as in RemoveCanvas, with the same need to reset the index at
// the end.
void UiSystem::RemoveWorldText(WorldText& t) {
  const int i = t.listIndex_;
  if (i < 0 || i >= static_cast<int>(worldTexts_.size()) || worldTexts_[i] != &t) return;
  worldTexts_[i] = worldTexts_.back();
  worldTexts_[i]->listIndex_ = i;
  worldTexts_.pop_back();
  t.listIndex_ = -1;
}

// Presses are routed in the input phase and quads built in the render phase. The trace is fed even
// while drawing is off.
void UiSystem::Run(World& world, Phase phase) {
  if (phase == Phase::Input) RoutePresses(world);
  if (phase == Phase::Render && drawing_) BuildDrawList(world);
  if (phase == Phase::Render)
    if (TraceSink* sink = world.GetServices().trace) {
      // With drawing off BuildDrawList has not run, so the sorted list may be from an earlier
      // frame and is made again here.
      SortCanvases();
      trace_.Observe(sortedCanvases_, worldTexts_, *sink);
    }
}

void UiSystem::SetDrawing(bool drawing) {
  drawing_ = drawing;
  // Otherwise the last frame's quads would stay in the list, as nothing rebuilds it while drawing
  // is off.
  if (!drawing) drawList_.Clear();
}

// Drops what was kept between frames about the old scene, such as the plain button pointers in
// hitTargets_. The lists of canvases and world texts are not touched here.
void UiSystem::OnSceneUnload(World&) {
  worldTextLayout_.Reset();
  router_.Clear();
  trace_.Clear();
  clicks_.clear();
  hitTargets_.clear();
}

void UiSystem::SortCanvases() {
  sortedCanvases_.clear();
  for (Canvas* c : canvases_)
    if (!NestedInCanvas(*c)) sortedCanvases_.push_back(c);
  // The lower sortOrder comes first and is therefore drawn underneath. Equal ones fall back to
  // hierarchy order, so the result does not depend on the shuffled order of canvases_.
  std::sort(sortedCanvases_.begin(), sortedCanvases_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return HierarchyBefore(a->Owner(), b->Owner());
  });
}

// ---- touches ---------------------------------------------------------------------------------------

void UiSystem::BuildHitTargets() {
  hitTargets_.clear();
  SortCanvases();
  for (Canvas* canvas : sortedCanvases_)
    WalkCanvas(*canvas, [this](const UiNode& n) {
      const UiWalkState& s = n.state;
      if (!s.blocks || !s.interactable) return;
      const bool catches = (n.image && n.image->touchTarget) || (n.text && n.text->touchTarget) || n.button;
      if (!catches) return;
      // An element that catches touches without a usable button is still listed, with null. It
      // then swallows the press instead of letting it through to a button beneath.
      Button* b = s.button && s.button->interactable ? s.button : nullptr;
      // The inverse map is worked out once here, so testing a point costs one Apply per target.
      hitTargets_.push_back({s.frame.toScreen.Inverse(), s.frame.rectMin, s.frame.rectMax, b});
    });
}

Button* UiSystem::TopButtonAt(Vec2 pixel) const {
  // Targets are in drawing order, so the search runs backwards and the first hit is the topmost.
  // Testing before the decrement keeps the unsigned index from wrapping when the list is empty.
  for (std::size_t i = hitTargets_.size(); i-- > 0;) {
    const HitTarget& h = hitTargets_[i];
    const Vec2 p = h.fromScreen.Apply(pixel);
    if (p.x >= h.rectMin.x && p.x <= h.rectMax.x && p.y >= h.rectMin.y && p.y <= h.rectMax.y) return h.button;
  }
  return nullptr;
}

// Builds the targets anew on each call, so the answer fits the current layout even between
// presses.
Button* UiSystem::ButtonAt(World&, Vec2 pixel) {
  BuildHitTargets();
  return TopButtonAt(pixel);
}

void UiSystem::RoutePresses(World& world) {
  const Input* input = world.GetServices().input;
  // Walking all canvases is the costly part, so it is skipped when the router has no use for it.
  if (!input || !router_.NeedsHitTest(*input)) return;
  BuildHitTargets();
  clicks_.clear();
  router_.Update(*input, [this](Vec2 p) { return TopButtonAt(p); }, clicks_);
  // Clicks run after routing: their events may change the interface freely.
  for (const Ref<Button>& r : clicks_)
    if (Button* b = r.Get()) b->Click();
  clicks_.clear();
}

// ---- drawing ---------------------------------------------------------------------------------------

// Each line becomes a thin turned quad between the two projected end points, under everything else.
void UiSystem::EmitDebugLines(World& world) {
  const DebugLines* lines = world.GetModule<DebugLines>();
  const Camera* cam = Camera::Main(world);
  if (!lines || !cam) return;
  const float height = cam->ScreenSize().y;
  for (const DebugLine& l : lines->Lines()) {
    const Vec3 a = cam->WorldToScreen(l.from), b = cam->WorldToScreen(l.to);
    if (a.z <= 0 || b.z <= 0) continue;  // an end behind the camera
    // Draw lists have y up from the bottom like the screen; quads turn counter-clockwise.
    const Vec2 pa(a.x, a.y), pb(b.x, b.y), mid = (pa + pb) * 0.5f;
    const float length = glm::length(pb - pa);
    if (length < 0.5f || height <= 0) continue;
    UiQuad q;
    // The quad is laid flat about the middle, 3 pixels thick, and then turned. From (100, 100) to
    // (100, 200) it spans x 50 to 150 and y 148.5 to 151.5, and a quarter turn makes it upright.
    q.min = mid - Vec2(length * 0.5f, 1.5f);
    q.max = mid + Vec2(length * 0.5f, 1.5f);
    q.color = l.color;
    q.rotation = std::atan2(pb.y - pa.y, pb.x - pa.x);
    drawList_.quads.push_back(q);
  }
}

void UiSystem::BuildDrawList(World& world) {
  drawList_.Clear();
  EmitDebugLines(world);

  if (const Camera* cam = Camera::Main(world); cam && !worldTexts_.empty())
    worldTextLayout_.Build(*cam, world.GetModule<WorldSight>(), world.GetTime().deltaTime, worldTexts_, drawList_);
  // Must be taken before the canvases add theirs, as it marks where the overlay begins. Debug line
  // quads, emitted first, are counted in.
  drawList_.worldTextQuads = drawList_.quads.size();

  SortCanvases();
  for (Canvas* canvas : sortedCanvases_)
    WalkCanvas(*canvas, [this](const UiNode& n) {
      const UiWalkState& s = n.state;
      if (n.image) {
        Color tint{1, 1, 1, s.alpha};
        const Sprite* swap = nullptr;
        // Only the image the button names as its look target takes on its tint and sprite. Other
        // images under the same button are drawn plain, with just the inherited alpha.
        if (Button* b = s.button; b && b->LookTarget() == n.image) {
          // Both must allow it: a button that is itself interactable still looks unusable when the
          // walk's state says otherwise.
          const bool usable = b->interactable && s.interactable;
          const Color look = b->LookTint(usable);
          tint = {look.r, look.g, look.b, look.a * s.alpha};
          swap = b->LookSprite(usable);
        }
        n.image->Emit(s.frame, tint, swap, drawList_);
      }
      // Emitted after the image, so on an element with both the text lies on top.
      if (n.text) n.text->Emit(s.frame, s.alpha, drawList_);
    });
}

// ---- installing ------------------------------------------------------------------------------------

UiSystem& InstallUi(World& world) {
  // The world takes ownership, and the reference stays good for the pointers registered below.
  UiSystem& ui = world.Adopt(std::make_unique<UiSystem>());
  world.AddSystem(Phase::Input, &ui, UiSystem::kInputOrder);
  world.AddSystem(Phase::Render, &ui, UiSystem::kRenderOrder);
  world.SetModule<UiSystem>(&ui);
  // Components enabled before the system existed register now; later ones register themselves.
  for (SceneObject* root : world.Roots())
    root->ForEachInTree(false, [&](const SceneObject& o) {
      for (Component* c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        // IsA has confirmed the type, so the cast holds. AddCanvas ignores one already listed, so
        // a component that registered itself is not added twice.
        if (c->Type().IsA(TypeOf<Canvas>())) ui.AddCanvas(*static_cast<Canvas*>(c));
        if (c->Type().IsA(TypeOf<WorldText>())) ui.AddWorldText(*static_cast<WorldText*>(c));
      }
    });
  return ui;
}

// Adds the interface's component types to the registry. A new kind of interface component needs
// its line here as well.
void RegisterUiTypes() {
  TypeRegistry::Add(TypeOf<Canvas>());
  TypeRegistry::Add(TypeOf<RectTransform>());
  TypeRegistry::Add(TypeOf<Image>());
  TypeRegistry::Add(TypeOf<Text>());
  TypeRegistry::Add(TypeOf<Button>());
  TypeRegistry::Add(TypeOf<Slider>());
  TypeRegistry::Add(TypeOf<CanvasGroup>());
  TypeRegistry::Add(TypeOf<WorldText>());
}

}  // namespace tf
