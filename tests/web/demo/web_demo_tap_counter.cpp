// The demo's counter: progress store in, label and swatch out, a buzz per press.
#include "tests/web/demo/web_demo_tap_counter.h"

#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/services/haptics.h"
#include "platform/store/progress_store.h"

namespace tf {

// The count lives in the progress store and not in a field: OnCreate reads it, Tap reads it again,
// adds one and writes it back, and both pass it to Show; without a store every tap shows 1.
void WebDemoTapCounter::Declare(TypeBuilder<WebDemoTapCounter>& t) {
  t.Field("label", &WebDemoTapCounter::label).Required();
  t.Field("swatch", &WebDemoTapCounter::swatch).Required();
  t.Field("colors", &WebDemoTapCounter::colors);
  t.Method("Tap", &WebDemoTapCounter::Tap);
}

void WebDemoTapCounter::OnCreate() {
  const ProgressStore* store = GetWorld().GetServices().store;
  Show(store ? store->Read(kStoreKey) : 0);
}

void WebDemoTapCounter::Tap() {
  Services& services = GetWorld().GetServices();
  int count = 1;
  if (services.store) {
    count = services.store->Read(kStoreKey) + 1;
    services.store->Write(kStoreKey, count);
  }
  if (services.haptics) services.haptics->Impact(HapticStrength::Medium);
  Show(count);
}

void WebDemoTapCounter::Show(int count) {
  if (Text* text = label.Get()) text->SetNumber(count, "Taps: ");
  // With three colours, count 7 picks index 1. An empty list is skipped, since the remainder would
  // divide by zero.
  if (Image* image = swatch.Get(); image && !colors.empty())
    image->SetColor(colors[static_cast<std::size_t>(count) % colors.size()]);
}

}  // namespace tf
