// The atmosphere component writes the render settings when it is enabled; a bad value is reported
// with the object and field, and the scene keeps the default atmosphere.
#include "platform/render/atmosphere.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace tf {

// Turns the component's fields into RenderSettings. OnEnable works on a copy of the render
// system's settings, which Apply checks and overwrites, and stores that copy back only if Apply
// accepts the values.
void Atmosphere::Declare(TypeBuilder<Atmosphere>& t) {
  t.Field("sunDirection", &Atmosphere::sunDirection);
  t.Field("sunColor", &Atmosphere::sunColor);
  t.Field("skyAmbient", &Atmosphere::skyAmbient);
  t.Field("groundAmbient", &Atmosphere::groundAmbient);
  t.Field("skyTop", &Atmosphere::skyTop);
  t.Field("skyHorizon", &Atmosphere::skyHorizon);
  t.Field("fogStart", &Atmosphere::fogStart);
  t.Field("fogEnd", &Atmosphere::fogEnd);
}

// All checks come before the first write to s, so a false result leaves it untouched.
bool Atmosphere::Apply(RenderSettings& s, std::string& why) const {
  // A NaN or infinite component makes len non-finite, and the lower bound keeps the division below
  // away from zero.
  const float len = glm::length(sunDirection);
  if (!std::isfinite(len) || len < 1e-6f) {
    why = "sunDirection must be a direction (not zero)";
    return false;
  }
  if (!std::isfinite(fogStart) || fogStart < 0) {
    why = "fogStart must be a distance of 0 or more";
    return false;
  }
  // Equal distances fail too, so accepted fog has a width above zero.
  if (!std::isfinite(fogEnd) || fogEnd <= fogStart) {
    why = "fogEnd must lie beyond fogStart";
    return false;
  }
  // Scaled to unit length: (0, -2, 0) becomes (0, -1, 0).
  s.lightDirection = sunDirection / len;
  s.lightColor = sunColor;
  s.skyAmbient = skyAmbient;
  s.groundAmbient = groundAmbient;
  s.skyTop = skyTop;
  s.skyHorizon = skyHorizon;
  s.fogStart = fogStart;
  s.fogEnd = fogEnd;
  return true;
}

void Atmosphere::OnEnable() {
  RenderSystem* rs = GetWorld().GetModule<RenderSystem>();
  // In a world without a render system this does nothing and logs nothing.
  if (!rs) return;
  std::string why;
  RenderSettings s = rs->Settings();
  if (Apply(s, why))
    rs->Settings() = s;
  else
    LogError("render", "atmosphere of " + Owner().Path() + ": " + why + " (the default atmosphere is kept)");
}

}  // namespace tf
