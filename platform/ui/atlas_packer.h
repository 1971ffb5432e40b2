// Places rectangles into an atlas row by row (shelves), with padding between them.
#pragma once
#include "platform/core/math.h"

namespace tf {

class AtlasPacker {
 public:
  AtlasPacker(int width, int height, int padding) : width_(width), height_(height), padding_(padding) {}
  // Top-left pixel of a free w x h place, or false when the atlas is full.
  bool Place(int w, int h, int& x, int& y);

 private:
  int width_, height_, padding_;
  int cursorX_ = 0, cursorY_ = 0, shelfHeight_ = 0;
};

}  // namespace tf
