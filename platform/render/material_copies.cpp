// Keeping a world's spare material copies.
#include "platform/render/material_copies.h"

#include <memory>

namespace tf {

// Recycles one world's private material copies: Take pops the most recently returned spare or
// allocates, and this destructor frees the spares in the list, not a copy that is still out.
MaterialCopies::~MaterialCopies() {
  for (Material* m : spare_) delete m;
}

MaterialCopies& MaterialCopies::Of(World& world) {
  if (auto* copies = world.GetModule<MaterialCopies>()) return *copies;
  auto& copies = world.Adopt(std::make_unique<MaterialCopies>());
  world.SetModule<MaterialCopies>(&copies);
  return copies;
}

Material* MaterialCopies::Take(const Material& look) {
  if (spare_.empty()) return new Material(look);
  // Taken from the end, so nothing shifts; the assignment below replaces the previous look.
  Material* m = spare_.back();
  spare_.pop_back();
  *m = look;
  return m;
}

}  // namespace tf
