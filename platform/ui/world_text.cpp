// World texts: projection through the camera, distance scaling, drawing, and the frame's layout.
#include "platform/ui/world_text.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/number_format.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_system.h"

namespace tf {

void WorldText::Declare(TypeBuilder<WorldText>& t) {
  t.Field("text", &WorldText::text);
  t.Field("fontSize", &WorldText::fontSize);
  t.Field("color", &WorldText::color);
  t.Field("outline", &WorldText::outline);
  t.Field("outlineColor", &WorldText::outlineColor);
  t.Field("offset", &WorldText::offset);
  t.Field("referenceDistance", &WorldText::referenceDistance);
  t.Field("minScale", &WorldText::minScale);
  t.Field("maxScale", &WorldText::maxScale);
  t.Field("bar", &WorldText::bar);
  t.Field("barSize", &WorldText::barSize);
  t.Field("barFill", &WorldText::barFill);
  t.Field("barBackColor", &WorldText::barBackColor);
}

void WorldText::SetNumber(int value, std::string_view prefix, std::string_view suffix) { AssignNumber(text, value, prefix, suffix); }

Vec3 WorldText::Anchor() const { return GetTransform().Position() + offset; }

bool WorldText::Project(const Camera& camera, Vec2& pixel, float& depth, float& pixelSize) const {
  const Vec3 s = camera.WorldToScreen(Anchor());
  depth = s.z;
  if (!(depth > camera.nearPlane)) return false;
  pixel = Vec2(s.x, s.y);
  const float scale = std::clamp(referenceDistance / depth, minScale, std::max(minScale, maxScale));
  pixelSize = fontSize * scale * camera.ScreenSize().y / 1920.0f;
  return pixelSize > 0;
}

Vec2 WorldText::HalfExtent(float pixelSize) const {
  if (bar) return fontSize > 0 ? barSize * (0.5f * pixelSize / fontSize) : Vec2(0);
  measure_.Update(FontOf(GetWorld()), text, 1);
  return measure_.Block(pixelSize) * 0.5f;
}

namespace {
Color Faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}
}  // namespace

void WorldText::Emit(Vec2 pixel, float pixelSize, UiDrawList& out, float alpha) const {
  if (bar) {
    const Vec2 half = HalfExtent(pixelSize);
    UiQuad back;
    back.min = pixel - half;
    back.max = pixel + half;
    back.color = Faded(barBackColor, alpha);
    out.quads.push_back(back);
    // The fill sits inside the back, so the back reads as its frame.
    const float inset = std::min(half.y * 0.3f, 2.0f);
    UiQuad fill;
    fill.min = back.min + Vec2(inset);
    const float width = std::max(0.0f, back.max.x - back.min.x - 2 * inset);
    fill.max = Vec2(fill.min.x + width * std::clamp(barFill, 0.0f, 1.0f), back.max.y - inset);
    fill.color = Faded(color, alpha);
    if (fill.max.x > fill.min.x) out.quads.push_back(fill);
    return;
  }
  TextStyle st;
  st.size = pixelSize;
  st.color = color;
  st.alignment = TextAlignment::MiddleCenter;
  st.outline = outline;
  st.outlineColor = outlineColor;
  // A zero-size rectangle at the point: the text centres on it, one screen pixel per unit.
  const UiFrame frame{UiAffine::Translation(pixel), Vec2(0), Vec2(0)};
  EmitText(FontOf(GetWorld()), text, st, frame, alpha, out, &measure_);
}

void WorldText::OnEnable() {
  presence_ = -1;
  if (UiSystem* ui = GetWorld().GetModule<UiSystem>()) ui->AddWorldText(*this);
}

void WorldText::OnDisable() {
  if (UiSystem* ui = GetWorld().GetModule<UiSystem>()) ui->RemoveWorldText(*this);
}

// ---- layout ------------------------------------------------------------------------------------

namespace {

bool Overlap(const WorldTextLayout::Label& a, const WorldTextLayout::Label& b) {
  const Vec2 d = glm::abs(a.pixel - b.pixel);
  const Vec2 reach = a.halfExtent + b.halfExtent;
  return d.x < reach.x && d.y < reach.y;
}

// Places labels[i] among the nearer ones that show: where it stands, or lifted just above
// neighbours at about its own depth (a row of numbers side by side stays readable); false when it
// gives way, to a text well in front of it or for want of room.
bool Place(std::vector<WorldTextLayout::Label>& labels, std::size_t i) {
  WorldTextLayout::Label& l = labels[i];
  const float base = l.pixel.y;
  // Half a height of slack: neighbours a little nearer are a little taller.
  const float maxLift = (WorldTextLayout::kMaxLift + 0.5f) * 2 * l.halfExtent.y;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const WorldTextLayout::Label* in = nullptr;
    for (std::size_t j = 0; j < i && !in; ++j)
      if (labels[j].wanted && Overlap(labels[j], l)) in = &labels[j];
    if (!in) return true;
    if (l.depth > in->depth * WorldTextLayout::kNeighbourDepth) return false;
    l.pixel.y = in->pixel.y + in->halfExtent.y + l.halfExtent.y + 0.5f;  // clear of it, rounding aside
    if (l.pixel.y - base > maxLift) return false;
  }
  return false;
}

}  // namespace

void WorldTextLayout::Build(const Camera& camera, WorldSight* sight, float dt,
                            const std::vector<WorldText*>& texts, UiDrawList& out) {
  labels_.clear();
  if (!shown_) return;
  if (sight) sight->Begin(camera);
  for (WorldText* t : texts) {
    Label l{t, Vec2(0), Vec2(0), 0, 0, 1, true};
    if (!t->HasContent() || !t->Project(camera, l.pixel, l.depth, l.pixelSize)) {
      t->presence_ = -1;
      continue;
    }
    const Vec3 anchor = t->Anchor();
    l.alpha = sight ? sight->FogClearance(anchor) : 1.0f;
    if (l.alpha < kMinClearance) {
      t->presence_ = -1;
      continue;
    }
    // A little room round each, so that outlines and neighbours do not touch either.
    l.halfExtent = t->HalfExtent(l.pixelSize) + Vec2(l.pixelSize * 0.08f);
    l.wanted = !(sight && sight->Occluded(anchor));
    labels_.push_back(l);
  }

  // Nearest first: each text makes room for, or gives way to, the nearer ones it would overlap.
  std::sort(labels_.begin(), labels_.end(), [](const Label& a, const Label& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.text->listIndex_ < b.text->listIndex_;
  });
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    Label& l = labels_[i];
    if (l.wanted) l.wanted = Place(labels_, i);
    WorldText* t = l.text;
    const float target = l.wanted ? 1.0f : 0.0f;
    if (t->presence_ < 0) {
      t->presence_ = target;  // first seen: no fade in
    } else {
      const float step = kFadeSeconds > 0 ? dt / kFadeSeconds : 1.0f;
      t->presence_ = target > t->presence_ ? std::min(target, t->presence_ + step) : std::max(target, t->presence_ - step);
    }
    l.alpha *= t->presence_;
  }

  std::reverse(labels_.begin(), labels_.end());
  for (const Label& l : labels_)
    if (l.alpha > 0) l.text->Emit(l.pixel, l.pixelSize, out, l.alpha);
}

const WorldTextLayout::Label* WorldTextLayout::Find(const WorldText& t) const {
  for (const Label& l : labels_)
    if (l.text == &t) return &l;
  return nullptr;
}

}  // namespace tf
