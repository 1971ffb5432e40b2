// The scene's lighting and atmosphere: one sun, ambient, sky gradient, distance fog, blob shadows.
// A scene sets them with its Atmosphere component; these are the defaults of a scene without one.
#pragma once
#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace tf {

struct RenderSettings {
  Vec3 lightDirection = glm::normalize(Vec3(-0.35f, -1.0f, 0.45f));  // the way the light travels
  Color lightColor{0.62f, 0.60f, 0.56f, 1};
  Color skyAmbient{0.56f, 0.60f, 0.68f, 1};     // ambient on faces turned up
  Color groundAmbient{0.40f, 0.40f, 0.44f, 1};  // ambient on faces turned down

  Color skyTop{0.30f, 0.58f, 0.95f, 1};
  Color skyHorizon{0.78f, 0.89f, 0.99f, 1};  // also the fog colour, so the road fades into the sky

  float fogStart = 28;  // distance from the camera where fog begins
  float fogEnd = 80;    // ... and where it hides everything

  // Share of a surface's colour the fog replaces at `distance` from the camera, 0 to 1 (linear
  // from fogStart to fogEnd, as the shaders draw it).
  float FogAt(float distance) const {
    return glm::clamp((distance - fogStart) / std::max(fogEnd - fogStart, 1e-3f), 0.0f, 1.0f);
  }

  float shadowOpacity = 0.38f;
  float shadowScale = 1.3f;  // blob radius per unit of the renderer's horizontal half-size

  // Colour of the sky in a direction of elevation `upness` (the direction's y, -1..1). The sky
  // pass draws exactly this, so tests can predict the pixels it writes.
  Color SkyColor(float upness) const {
    const float t = std::pow(glm::clamp(upness, 0.0f, 1.0f), 0.55f);
    return {skyHorizon.r + (skyTop.r - skyHorizon.r) * t, skyHorizon.g + (skyTop.g - skyHorizon.g) * t,
            skyHorizon.b + (skyTop.b - skyHorizon.b) * t, 1};
  }
};

}  // namespace tf
