// Layer pair table and its set-up from named pairs.
#include "platform/physics/layer_collision_matrix.h"

#include "platform/core/layers.h"
#include "platform/core/log.h"

namespace tf {

// Both rows are written so the table stays symmetric: for layers 3 and 5, bit 5 of row 3 and bit 3
// of row 5. The range check also guards the shifts, which are undefined for 32 or more.
void LayerCollisionMatrix::Set(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    LogError("physics", "layer collision pair (" + std::to_string(a) + ", " + std::to_string(b) +
                            ") is outside layers 0 to 31, SetLayerCollision");
    return;
  }
  if (collide) {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

// Good pairs take effect even when others are skipped, and a later pair overrides an earlier one.
// If both names are unknown, only layerA is reported.
bool LayerCollisionMatrix::Apply(std::span<const LayerCollisionPair> pairs, const Layers& names, std::string_view where) {
  bool ok = true;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const LayerCollisionPair& p = pairs[i];
    const int a = names.IndexOf(p.layerA), b = names.IndexOf(p.layerB);
    const std::string& bad = a < 0 ? p.layerA : p.layerB;
    if (a < 0 || b < 0) {
      LogError("physics", "unknown layer \"" + bad + "\" in layer collision pair " + std::to_string(i) + ", " +
                              std::string(where));
      ok = false;
      continue;
    }
    Set(a, b, p.collide);
  }
  return ok;
}

}  // namespace tf
