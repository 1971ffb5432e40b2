// The ad overlay's elements and the network's per-frame turn.
#include "platform/services/ad_overlay.h"

#include <cmath>
#include <memory>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_system.h"

namespace tf {

namespace {

const Color kBackdrop = Color::FromBytes(14, 18, 34, 245);
const Color kCard = Color::FromBytes(253, 253, 255);
const Color kGold = Color::FromBytes(255, 210, 60);
const Color kInk = Color::FromBytes(28, 35, 64);
const Color kRed = Color::FromBytes(239, 75, 63);

// Both anchors are set to the same point, so the element keeps the given size instead of following
// its parent's. A caller that wants it to fill the parent has to stretch the rect afterwards, as
// Build does for the backdrop.
SceneObject* Element(World& world, SceneObject* parent, const char* name, Vec2 size, Vec2 pos,
                     Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
  SceneObject* o = world.CreateObject(name, parent);
  auto* rect = world.AddComponent<RectTransform>(*o);
  rect->anchorMin = rect->anchorMax = anchor;
  rect->pivot = pivot;
  rect->size = size;
  o->transform.SetLocalPosition({pos.x, pos.y, 0});
  return o;
}

// Without a sprite name, or in a world without UI assets, the image gets a null sprite and keeps
// only its colour. Touch is off unless asked for: Build asks for it on the backdrop and the close
// button alone.
Image* Fill(World& world, SceneObject* o, const char* sprite, Color color, bool touch = false) {
  auto* img = world.AddComponent<Image>(*o);
  const UiAssets* assets = UiAssetsOf(world);
  img->SetSprite(sprite && assets ? assets->FindSprite(sprite) : nullptr);
  // Reads the sprite back from the image, so it has to come after SetSprite.
  if (img->sprite.Get() && img->sprite.Get()->HasBorder()) img->type = ImageType::Sliced;
  img->color = color;
  img->touchTarget = touch;
  return img;
}

Text* Label(World& world, SceneObject* o, const char* s, float size, Color color, bool outline = false) {
  auto* t = world.AddComponent<Text>(*o);
  t->SetText(s);
  t->fontSize = size;
  t->color = color;
  t->outline = outline;
  t->outlineColor = kInk;
  return t;
}

// Owns the overlay but only refers to the network, which must outlive this system because the
// destructor still calls it.
class AdNetworkSystem : public WorldSystem {
 public:
  AdNetworkSystem(World& world, SimulatedAdNetwork& network, bool drawOverlay) : network_(network) {
    if (drawOverlay) overlay_ = std::make_unique<AdOverlay>(world, network);
    // Without an overlay this passes null, so the network runs with no view to draw on.
    network_.SetView(overlay_.get());
  }
  // A destructor's body runs before its members are destroyed, so the network lets go of the view
  // pointer before overlay_ is freed.
  ~AdNetworkSystem() override { network_.SetView(nullptr); }
  void Run(World& world, Phase) override { network_.Update(world.GetTime().frameDeltaTime); }

 private:
  SimulatedAdNetwork& network_;
  std::unique_ptr<AdOverlay> overlay_;
};

}  // namespace

void AdOverlay::Build() {
  SceneObject* root = world_.CreateObject("Ad Overlay");
  // Open builds only while root_ is empty, so the tree has to survive scene loads to be reused for
  // later ads.
  world_.KeepAcrossScenes(root);
  auto* canvas = world_.AddComponent<Canvas>(*root);
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortOrder = kSortOrder;
  root_ = root;

  // The zero size is a placeholder; StretchToParent then fits the rect to the canvas.
  SceneObject* backdrop = Element(world_, root, "Backdrop", {0, 0}, {0, 0});
  backdrop->GetComponent<RectTransform>()->StretchToParent();
  Fill(world_, backdrop, nullptr, kBackdrop, true);

  SceneObject* badge = Element(world_, root, "Advertisement", {520, 96}, {48, -64}, {0, 1}, {0, 1});
  Fill(world_, badge, "pill", kGold);
  Label(world_, Element(world_, badge, "Caption", {500, 80}, {0, 0}), "ADVERTISEMENT", 46, kInk);

  SceneObject* card = Element(world_, root, "Creative", {900, 1000}, {0, 60});
  Fill(world_, card, "panel", kCard);
  Label(world_, Element(world_, card, "Title", {820, 140}, {0, 300}), "Sample ad", 96, kInk);
  // Left empty here because one tree serves both kinds of ad; Open writes the kind for each show.
  kindText_ = Label(world_, Element(world_, card, "Kind", {820, 90}, {0, 150}), "", 54, Color::FromBytes(107, 115, 144));
  SceneObject* star = Element(world_, card, "Picture", {320, 320}, {0, -120});
  Fill(world_, star, "star", kGold);
  Label(world_, Element(world_, card, "Note", {820, 80}, {0, -380}), "Simulated ad network", 42,
        Color::FromBytes(107, 115, 144));

  countdownText_ = Label(world_, Element(world_, root, "Countdown", {900, 110}, {0, 260}, {0.5f, 0}, {0.5f, 0.5f}), "",
                         64, Color::FromBytes(255, 255, 255), true);

  SceneObject* close = Element(world_, root, "Close", {130, 130}, {-40, -48}, {1, 1}, {1, 1});
  Fill(world_, close, "circle", kRed, true);
  auto* button = world_.AddComponent<Button>(*close);
  // The hook captures the network rather than the overlay and hides nothing itself. The network
  // must live as long as this button can be pressed.
  button->clickHook = [net = &network_](Button&) { net->PressClose(); };
  Fill(world_, Element(world_, close, "Icon", {70, 70}, {0, 0}), "cross", Color::FromBytes(255, 255, 255));
  closeButton_ = close;
}

// The first call builds the tree and later ones reuse it. The root is switched on last, once the
// kind text is right for this ad.
void AdOverlay::Open(const Ad& ad) {
  if (!root_) Build();
  if (Text* t = kindText_.Get()) t->SetText(ad.Kind() == AdKind::Rewarded ? "Rewarded ad" : "Interstitial ad");
  // With zero or more seconds left, the rounded count in Refresh is never -1. The first Refresh of
  // each ad therefore writes the text and the button state, even where the last ad ended on the
  // same values.
  shownSeconds_ = -1;
  root_->SetActive(true);
}

void AdOverlay::Refresh(const Ad& ad, float secondsLeft, bool canClose) {
  // Rounding up keeps the count above zero while time remains: 4.2 shows as 5, 0.3 as 1, and the
  // closing text appears only at 0.
  const int seconds = static_cast<int>(std::ceil(secondsLeft));
  // Called with a running time, this returns early until the whole second or the close permission
  // changes, so the text isn't set anew on each call.
  if (seconds == shownSeconds_ && canClose == shownCanClose_) return;
  shownSeconds_ = seconds;
  shownCanClose_ = canClose;
  if (Text* t = countdownText_.Get()) {
    const bool rewarded = ad.Kind() == AdKind::Rewarded;
    if (seconds > 0)
      t->SetNumber(seconds, rewarded ? "Reward in " : "Ad ends in ", " s");
    else
      t->SetText(rewarded ? "Reward earned" : "You can close the ad");
  }
  if (SceneObject* c = closeButton_.Get()) c->SetActive(canClose);
}

// The tree is only switched off, which leaves root_ set for the next Open. Before the first show
// root_ is null and nothing happens.
void AdOverlay::Close() {
  if (SceneObject* r = root_.Get()) r->SetActive(false);
}

void InstallAdNetwork(World& world, SimulatedAdNetwork& network, bool drawOverlay) {
  auto system = std::make_unique<AdNetworkSystem>(world, network, drawOverlay);
  // After the interface has routed this frame's presses, so a close press is answered at once.
  world.AddSystem(Phase::Input, system.get(), UiSystem::kInputOrder + 100);
  // Moving the unique_ptr hands over ownership without moving the object, so the raw pointer given
  // to AddSystem still points to it.
  world.Adopt(std::move(system));
}

}  // namespace tf
