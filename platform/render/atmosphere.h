// A scene's atmosphere as content: the sun, the ambient light, the sky and the fog. While enabled it
// sets the render system's settings, the one place the renderer draws with and anyone who must
// know what the fog hides reads from. Without one a scene gets the settings' defaults.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/render_settings.h"

namespace tf {

class Atmosphere : public Component {
  TF_COMPONENT(Atmosphere, Component)
 public:
  Vec3 sunDirection = RenderSettings{}.lightDirection;  // the way the light travels; any length but zero
  Color sunColor = RenderSettings{}.lightColor;
  Color skyAmbient = RenderSettings{}.skyAmbient;
  Color groundAmbient = RenderSettings{}.groundAmbient;
  Color skyTop = RenderSettings{}.skyTop;
  Color skyHorizon = RenderSettings{}.skyHorizon;
  float fogStart = RenderSettings{}.fogStart;
  float fogEnd = RenderSettings{}.fogEnd;

  static void Declare(TypeBuilder<Atmosphere>& t);

  // The settings these fields make; false with `why` naming the field when they make none.
  bool Apply(RenderSettings& s, std::string& why) const;

  void OnEnable() override;
};

}  // namespace tf
