// Forward kinematics of the stick figure: pelvis, spine, shoulders and hips, two segments a limb.
#include "platform/render/figure_rig.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tf {

namespace {

Quat Axis(float degrees, const Vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// A capsule from joint `a` along `rotation`'s down axis for `length`, `radius` thick. The capsule is
// stretched a little past both joints so that limbs overlap at knees and elbows.
Mat4 Segment(const Vec3& a, const Quat& rotation, float length, float radius, Vec3& end) {
  end = a + rotation * Vec3(0, -length, 0);
  Mat4 m = glm::translate(Mat4(1.0f), (a + end) * 0.5f) * glm::mat4_cast(rotation);
  return glm::scale(m, Vec3(radius * 4.0f, length + radius, radius * 4.0f));
}

}  // namespace

const FigureProportions& FigureProportions::Of(FigureKind kind) {
  static const FigureProportions stickman;
  static const FigureProportions enemy = [] {
    FigureProportions p;  // a little heavier, so the two sides read apart beyond colour
    p.limbRadius = 0.05f;
    p.torsoRadius = 0.1f;
    p.headRadius = 0.115f;
    p.shoulderHalfWidth = 0.115f;
    return p;
  }();
  return kind == FigureKind::Enemy ? enemy : stickman;
}

void PoseFigureParts(const FigureProportions& b, const FigurePose& p, std::array<Mat4, kFigurePartCount>& parts) {
  // The whole body topples about the feet, then lifts in world up.
  const Mat4 root = glm::translate(Mat4(1.0f), Vec3(0, p.lift, 0)) * glm::mat4_cast(Axis(-p.fall, kRight));
  const Vec3 pelvis(0, b.hipHeight, 0);
  const Quat spine = Axis(p.twist, kUp) * Axis(p.lean, kRight);
  const Vec3 neck = pelvis + spine * Vec3(0, b.torso, 0);
  auto at = [&](FigurePart part) -> Mat4& { return parts[static_cast<std::size_t>(part)]; };

  // The torso capsule points up from the pelvis; its rotation's down axis must point at the pelvis.
  Vec3 unused;
  at(FigurePart::Torso) = root * Segment(neck, spine, b.torso, b.torsoRadius, unused);
  const Vec3 head = neck + spine * (Axis(p.headPitch, kRight) * Vec3(0, b.neck, 0));
  at(FigurePart::Head) = root * glm::scale(glm::translate(Mat4(1.0f), head), Vec3(b.headRadius * 2.0f));

  Vec3 hand[2];
  Quat forearmRot[2];
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    const Vec3 shoulder = neck + spine * Vec3(side * b.shoulderHalfWidth, -0.035f, 0);
    const Quat upper = spine * Axis(side * p.armRaise[i], kForward) * Axis(-p.armSwing[i], kRight);
    Vec3 elbow;
    const Mat4 upperM = Segment(shoulder, upper, b.upperArm, b.limbRadius, elbow);
    forearmRot[i] = upper * Axis(-p.elbow[i], kRight);
    const Mat4 foreM = Segment(elbow, forearmRot[i], b.forearm, b.limbRadius, hand[i]);
    at(i == 0 ? FigurePart::UpperArmL : FigurePart::UpperArmR) = root * upperM;
    at(i == 0 ? FigurePart::ForearmL : FigurePart::ForearmR) = root * foreM;

    const Vec3 hip = pelvis + Vec3(side * b.hipHalfWidth, 0, 0);
    const Quat thigh = Axis(side * p.legSpread, kForward) * Axis(-p.legSwing[i], kRight);
    Vec3 knee, foot;
    const Mat4 thighM = Segment(hip, thigh, b.thigh, b.limbRadius, knee);
    const Mat4 shinM = Segment(knee, thigh * Axis(p.knee[i], kRight), b.shin, b.limbRadius, foot);
    at(i == 0 ? FigurePart::ThighL : FigurePart::ThighR) = root * thighM;
    at(i == 0 ? FigurePart::ShinL : FigurePart::ShinR) = root * shinM;
  }

  // The gun lies along the right forearm, reaching past the hand.
  const Vec3 gunCenter = hand[1] + forearmRot[1] * Vec3(0, -0.07f, 0.02f);
  at(FigurePart::Held) = root * glm::scale(glm::translate(Mat4(1.0f), gunCenter) * glm::mat4_cast(forearmRot[1]),
                                          Vec3(0.055f, 0.24f, 0.085f));
}

}  // namespace tf
