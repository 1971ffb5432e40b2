// The browser test's one behaviour: each press of its button counts up in the progress store,
// shows the count and changes a colour, so a test sees taps arrive and progress survive a reload.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tf {

class WebDemoTapCounter : public Component {
  TF_COMPONENT(WebDemoTapCounter, Component)
 public:
  static constexpr const char* kStoreKey = "webDemoTaps";

  Ref<Text> label;
  Ref<Image> swatch;
  std::vector<Color> colors;  // the swatch shows colors[count % size]

  static void Declare(TypeBuilder<WebDemoTapCounter>& t);

  void Tap();
  void OnCreate() override;

 private:
  void Show(int count);
};

}  // namespace tf
