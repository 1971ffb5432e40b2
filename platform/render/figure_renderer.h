// A stickman or enemy body built from capsules, a sphere head and a gun, posed from its animator.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/render/figure_clips.h"
#include "platform/render/figure_rig.h"
#include "platform/render/renderer.h"

namespace tf {

class FigureRenderer : public Renderer {
  TF_COMPONENT(FigureRenderer, Renderer)
 public:
  FigureKind kind = FigureKind::Stickman;
  bool hasGun = true;
  AssetRef<Material> gunMaterial;  // unset: the built-in dark gun
  // The pose held while no animator drives the figure (props, menus, previews); unset, the
  // library's default, filled in when the figure is loaded or created.
  AssetRef<FigureClip> stillPose;
  float stillTime = 0;  // normalised time into stillPose

  static void Declare(TypeBuilder<FigureRenderer>& t);

  FigureRenderer();

  void SetStillPose(const FigureClip* clip, float normalizedTime) {
    stillPose.asset = clip;
    stillTime = normalizedTime;
  }
  // Reads the animator on this object or its nearest parent and recomputes the parts. The frame
  // calls it before drawing; tests may call it directly.
  void UpdatePose();
  // The id in the world's clip library of the clip last posed (FigureClips::kNone: standing still).
  int Clip() const { return clip_; }
  float ClipTime() const { return time_; }
  // A part's matrix in this object's local space, as of the last UpdatePose.
  const Mat4& PartMatrix(FigurePart part) const { return parts_[static_cast<std::size_t>(part)]; }

  Aabb Bounds() const override;
  // Limbs a few pixels wide hide too little of a label to hide it, and the bounds leave room for
  // every pose: figures hide no world text.
  bool OccluderBounds(Aabb&) const override { return false; }
  void CollectDraws(FrameBuilder& frame) override;
  void ShadowPlacement(Vec3& center, float& radius) const override;
  void OnLoaded() override;
  void OnCreate() override;
  void OnEnable() override;

 private:
  void FindAnimator();
  void FindClips();
  void FillDefaultPose();
  const FigureClips* clips_ = nullptr;  // of the world's renderer, found with the animator

  Ref<Animator> animator_;
  bool animatorSearched_ = false;
  // The clips of the animator's first states by id (kUnmatched: none); states past them are
  // matched by name when entered.
  static constexpr int kTabledStates = 16;
  static constexpr std::int8_t kUnmatched = -1;
  std::array<std::int8_t, kTabledStates> stateClips_{};
  int stateId_ = -1;  // last state read, so its clip is looked up only when it changes
  bool stateKnown_ = false;
  int stateClip_ = FigureClips::kNone;
  int clip_ = FigureClips::kNone;
  float time_ = 0;
  std::array<Mat4, kFigurePartCount> parts_{};
};

}  // namespace tf
