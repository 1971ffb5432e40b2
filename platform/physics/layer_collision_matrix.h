// Which pairs of layers touch: trigger contacts and rigid-body collisions only happen between
// layers marked as colliding. Every pair collides until told otherwise.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tf {

class Layers;

// One entry of a layer set-up, by layer names as the content names them.
struct LayerCollisionPair {
  std::string layerA;
  std::string layerB;
  bool collide = false;
};

class LayerCollisionMatrix {
 public:
  LayerCollisionMatrix() { Reset(); }

  void Reset() { rows_.fill(0xffffffffu); }
  // Out-of-range layers are reported and ignored.
  void Set(int a, int b, bool collide);
  bool Collides(int a, int b) const {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && ((rows_[a] >> b) & 1u);
  }
  // The layers that layer `a` touches, as a mask.
  std::uint32_t Row(int a) const { return a >= 0 && a < 32 ? rows_[a] : 0u; }
  // Applies pairs named by layer in `names`; unknown names are reported with `where` and skipped.
  // Returns false if any pair was skipped.
  bool Apply(std::span<const LayerCollisionPair> pairs, const Layers& names, std::string_view where);

 private:
  std::array<std::uint32_t, 32> rows_;
};

}  // namespace tf
