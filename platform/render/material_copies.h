// A world's private material copies: those of removed renderers wait here for the next renderer
// that asks for one, and the white stand-in for a renderer that has no material.
#pragma once
#include <vector>

#include "platform/core/world.h"
#include "platform/render/material.h"

namespace tf {

class MaterialCopies : public WorldSystem {
 public:
  MaterialCopies() = default;
  MaterialCopies(const MaterialCopies&) = delete;
  MaterialCopies& operator=(const MaterialCopies&) = delete;
  ~MaterialCopies() override;

  // Made on first use and owned by the world; it outlives the world's renderers.
  static MaterialCopies& Of(World& world);

  // A copy of `look`: a spare one when there is one, so tinting a fresh clone allocates nothing.
  Material* Take(const Material& look);
  void GiveBack(Material* copy) { spare_.push_back(copy); }
  // Room for `more` copies given back beyond those there are.
  void Reserve(std::size_t more) { spare_.reserve(spare_.size() + more); }
  Material& White() { return white_; }

  // Never in a phase: the world only keeps it.
  void Run(World&, Phase) override {}

 private:
  std::vector<Material*> spare_;
  Material white_;
};

}  // namespace tf
