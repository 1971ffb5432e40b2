// Fuzzes the input-script parser: any text parses or gives one located line, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tf::InputScript script;
  std::string error;
  if (!tf::ParseInputScript(text, "fuzz.txt", script, error)) {
    if (error.rfind("fuzz.txt:", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  // Events come in time order, at finite times from 0 on.
  for (std::size_t i = 0; i < script.events.size(); ++i) {
    const tf::ScriptedEvent& e = script.events[i];
    if (!std::isfinite(e.time) || e.time < 0 || (i > 0 && script.events[i - 1].time > e.time)) std::abort();
  }
  return 0;
}
