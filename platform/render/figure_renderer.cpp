// Figure posing from the animator state and the draws of its parts.
#include "platform/render/figure_renderer.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/frame_builder.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_system.h"

namespace tf {

namespace {
// Covers every clip: lying flat reaches a body length back, the jump half a body up.
const Aabb kFigureBox = Aabb::FromMinMax({-0.5f, -0.05f, -1.1f}, {0.5f, 1.65f, 1.1f});
// Radius in units at scale 1; ShadowPlacement multiplies it by the object's scale.
constexpr float kShadowRadius = 0.3f;
}  // namespace

void FigureRenderer::Declare(TypeBuilder<FigureRenderer>& t) {
  t.Field("kind", &FigureRenderer::kind);
  t.Field("hasGun", &FigureRenderer::hasGun);
  t.Field("gunMaterial", &FigureRenderer::gunMaterial);
  t.Field("stillPose", &FigureRenderer::stillPose);
  t.Field("stillTime", &FigureRenderer::stillTime);
}

FigureRenderer::FigureRenderer() {
  blobShadow = true;
  PoseFigureParts(FigureProportions::Of(kind), FigurePose{}, parts_);
}

void FigureRenderer::FindClips() {
  RenderSystem* render = Owner().GetWorld().GetModule<RenderSystem>();
  clips_ = render ? &render->Assets().Clips() : nullptr;
}

// The default pose is filled in as soon as the figure is loaded (and, for one added in code, when
// it is created), so scene dumps name the pose every figure holds, active or not.
void FigureRenderer::FillDefaultPose() {
  FindClips();
  if (!stillPose && clips_) stillPose.asset = clips_->Get(clips_->Default());
}

void FigureRenderer::OnLoaded() { FillDefaultPose(); }

void FigureRenderer::OnCreate() {
  Renderer::OnCreate();
  FillDefaultPose();
}

void FigureRenderer::OnEnable() {
  Renderer::OnEnable();
  animatorSearched_ = false;  // the animator may have been added or removed meanwhile
}

void FigureRenderer::FindAnimator() {
  animatorSearched_ = true;
  animator_ = Owner().GetComponentInParent<Animator>();
  FindClips();
  // Each state's clip by state id, matched by name once here: frames only compare ids.
  stateClips_.fill(kUnmatched);
  if (const Animator* a = animator_.Get())
    for (const AnimatorState& st : a->states) {
      const int id = a->StateId(st.name);
      int clip = FigureClips::kNone;
      if (id >= 0 && id < kTabledStates && clips_ && clips_->FromStateName(st.name, clip))
        stateClips_[static_cast<std::size_t>(id)] = static_cast<std::int8_t>(clip);
    }
  stateKnown_ = false;
}

void FigureRenderer::UpdatePose() {
  if (!animatorSearched_) FindAnimator();
  if (const Animator* animator = animator_.Get()) {
    const int id = animator->CurrentStateId();
    if (!stateKnown_ || id != stateId_) {
      stateId_ = id;
      stateKnown_ = true;
      const PoolString& state = animator->CurrentStateName();
      const std::int8_t tabled = id >= 0 && id < kTabledStates ? stateClips_[static_cast<std::size_t>(id)] : kUnmatched;
      if (tabled != kUnmatched) {
        stateClip_ = tabled;
      } else if (id < kTabledStates || !clips_ || !clips_->FromStateName(state, stateClip_)) {
        stateClip_ = clips_ ? clips_->Default() : FigureClips::kNone;
        if (!state.empty())
          LogError("render", "no figure pose for animator state \"" + std::string(state) + "\", " + Owner().Path() +
                                 " (holding the default pose)");
      }
    }
    clip_ = stateClip_;
    time_ = animator->NormalizedTime();
  } else {
    clip_ = stillPose ? stillPose->id : clips_ ? clips_->Default() : FigureClips::kNone;
    time_ = stillTime;
  }
  PoseFigureParts(FigureProportions::Of(kind), clips_ ? clips_->Evaluate(clip_, time_, hasGun) : FigurePose{}, parts_);
}

Aabb FigureRenderer::Bounds() const { return kFigureBox.Transformed(GetTransform().LocalToWorld()); }

void FigureRenderer::ShadowPlacement(Vec3& center, float& radius) const {
  const Transform& t = GetTransform();
  center = t.Position();
  const Vec3 s = t.LossyScale();
  // The blob is round, so the larger horizontal scale wins and the sign is dropped: a scale of (2,
  // 1, -3) gives 0.3 * 3 = 0.9.
  radius = kShadowRadius * std::max(std::fabs(s.x), std::fabs(s.z));
}

void FigureRenderer::CollectDraws(FrameBuilder& frame) {
  const Material* drawn = DrawnMaterial();
  if (!drawn) {
    ReportUndrawable("figure without a material");
    return;
  }
  UpdatePose();
  const FrameBuilder::Parts& p = frame.BuiltinParts();
  const Material& body = *BatchMaterial();
  const Color color = drawn->color;
  const Mat4& world = GetTransform().LocalToWorld();
  for (int i = 0; i < kFigurePartCount; ++i) {
    const auto part = static_cast<FigurePart>(i);
    if (part == FigurePart::Held) continue;
    frame.Add(part == FigurePart::Head ? *p.sphere : *p.capsule, body, world * parts_[static_cast<std::size_t>(i)], color);
  }
  if (hasGun) {
    const Material& gun = gunMaterial ? *gunMaterial.Get() : *p.gun;
    frame.Add(*p.box, gun, world * PartMatrix(FigurePart::Held), gun.color);
  }
}

}  // namespace tf
