// The interface's world system: press routing after input, and the draw list before rendering.
#pragma once
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/press_router.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/world_text.h"

namespace tf {

class Button;
class Canvas;
class WorldText;

// Draw order: world texts, farthest first (faded, hidden and spaced by WorldTextLayout); then each canvas (by sortOrder, then hierarchy order)
// with its tree in hierarchy order, skipping inactive objects, disabled components and subtrees
// whose canvas-group alpha is 0. Touches go to the topmost element that catches them: images
// (touchTarget), texts with touchTarget set, and buttons; a subtree under a group that is at
// alpha 0, not interactable or not blocking touches catches none.
class UiSystem : public WorldSystem {
 public:
  static constexpr int kInputOrder = 100;    // after the input system samples
  static constexpr int kRenderOrder = -100;  // before the renderer draws the list

  UiSystem();

  void Run(World& world, Phase phase) override;
  void OnSceneUnload(World& world) override;

  // Phase::Input: follows touches onto buttons and clicks the completed presses.
  void RoutePresses(World& world);
  // Phase::Render: rebuilds the draw list.
  void BuildDrawList(World& world);
  // Whether the render phase builds the draw list (on by default). A run that shows nothing
  // (headless) turns it off: no quads, no text measuring; touches are routed all the same.
  void SetDrawing(bool drawing);
  bool Drawing() const { return drawing_; }
  // Lines of the world's DebugLines module, drawn first (under the interface).
  void EmitDebugLines(World& world);
  const UiDrawList& DrawList() const { return drawList_; }

  // The topmost usable button under a screen pixel, or null (nothing there, or something on top).
  Button* ButtonAt(World& world, Vec2 pixel);

  // Registration by the components themselves (enable / disable).
  void AddCanvas(Canvas& c);
  void RemoveCanvas(Canvas& c);
  void AddWorldText(WorldText& t);
  void RemoveWorldText(WorldText& t);
  std::size_t CanvasCount() const { return canvases_.size(); }
  std::size_t WorldTextCount() const { return worldTexts_.size(); }
  // How the world texts were laid out in the last draw list, and the switch that hides them all.
  WorldTextLayout& WorldTexts() { return worldTextLayout_; }

 private:
  struct HitTarget {
    UiAffine fromScreen;
    Vec2 rectMin, rectMax;
    Button* button;  // usable button this target presses, or null (it only blocks)
  };
  void SortCanvases();
  void BuildHitTargets();
  Button* TopButtonAt(Vec2 pixel) const;

  std::vector<Canvas*> canvases_, sortedCanvases_;
  std::vector<WorldText*> worldTexts_;
  WorldTextLayout worldTextLayout_;
  std::vector<HitTarget> hitTargets_;
  std::vector<Ref<Button>> clicks_;
  PressRouter router_;
  UiDrawList drawList_;
  bool drawing_ = true;
  UiTrace trace_;  // used only while a trace is on
};

// Creates the interface system for `world` (owned by it), hooks both phases and registers the
// canvases and world texts already enabled. The font is loaded separately (UiAssets::LoadFont).
UiSystem& InstallUi(World& world);

// Adds every interface component type to the type registry, so content files can author them.
void RegisterUiTypes();

}  // namespace tf
