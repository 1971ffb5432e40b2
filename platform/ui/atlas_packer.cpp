// Shelf packing: fills a row left to right, then opens a new row below the tallest item.
#include "platform/ui/atlas_packer.h"

namespace tf {

bool AtlasPacker::Place(int w, int h, int& x, int& y) {
  if (w + 2 * padding_ > width_) return false;
  if (cursorX_ + w + 2 * padding_ > width_) {
    cursorY_ += shelfHeight_;
    cursorX_ = 0;
    shelfHeight_ = 0;
  }
  if (cursorY_ + h + 2 * padding_ > height_) return false;
  x = cursorX_ + padding_;
  y = cursorY_ + padding_;
  cursorX_ += w + 2 * padding_;
  if (h + 2 * padding_ > shelfHeight_) shelfHeight_ = h + 2 * padding_;
  return true;
}

}  // namespace tf
