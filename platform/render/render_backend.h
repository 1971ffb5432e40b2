// What draws a built frame: the GL backend in windows, nothing (or a recorder) when headless.
#pragma once

namespace tf {

struct RenderFrame;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Submit(const RenderFrame& frame) = 0;
};

}  // namespace tf
