// Tiles a road piece's floor texture along its length.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace tf {
class Material;
class MeshRenderer;
}  // namespace tf

namespace twofold {

class RoadCreator : public tf::Component {
  TF_COMPONENT(RoadCreator, tf::Component)
 public:
  tf::AssetRef<tf::Material> _floorMaterial;
  float _tillingMultiplier = 0.25f;  // texture repeats per unit of length
  float Length = 0;                  // read-out: the piece's local z scale
  std::string _textureTilling;       // read-out: the repeats as decimal text
  tf::Ref<tf::MeshRenderer> _mesh;
  float _tilling = 0;

  static void Declare(tf::TypeBuilder<RoadCreator>& t);

  void OnFirstFrame() override;
  // The tiling goes into this piece's own copy of the floor material: written into the shared one,
  // every road would show the tiling of the last one set up.
  void SetRoad();
  // What the piece's renderer draws with: the texture scale, and whether the material is its own.
  tf::Vec2 DrawnTextureScale() const;
  bool DrawsOwnMaterial() const;
};

}  // namespace twofold
