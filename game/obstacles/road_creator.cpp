// Road tiling: repeats follow the piece's length, in a material of its own.
#include "game/obstacles/road_creator.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"

namespace twofold {

// Sets how often the floor texture repeats along a road piece, from the piece's local z scale.
// OnFirstFrame finds the renderer and calls SetRoad, which also fills the read-out fields; calling
// SetRoad again after a rescale updates the tiling. The two const queries report what the renderer
// draws with.
void RoadCreator::Declare(tf::TypeBuilder<RoadCreator>& t) {
  t.Field("_floorMaterial", &RoadCreator::_floorMaterial).Required();
  t.Field("_tillingMultiplier", &RoadCreator::_tillingMultiplier);
  t.Field("Length", &RoadCreator::Length);
  t.Field("_textureTilling", &RoadCreator::_textureTilling);
  t.Field("_mesh", &RoadCreator::_mesh);
  t.Field("_tilling", &RoadCreator::_tilling);
}

void RoadCreator::OnFirstFrame() {
  _mesh = tf::Ref<tf::MeshRenderer>(Owner().GetComponent<tf::MeshRenderer>());
  SetRoad();
}

namespace {
// Decimal text without trailing zeros: 10 reads "10", 2.5 reads "2.5".
void DecimalText(float value, std::string& out) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(value));
  std::string s(buf);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The loop above stops at the point, so "10.0000" becomes "10." and then "10", keeping the zero
  // that belongs to the number.
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.00001 prints as "-0.0000" and is trimmed to "-0".
  if (s == "-0") s = "0";
  out = s;
}
}  // namespace

void RoadCreator::SetRoad() {
  Length = GetTransform().LocalScale().z;
  // A z scale of 40 at the default 0.25 gives 10 repeats.
  _tilling = Length * _tillingMultiplier;
  DecimalText(_tilling, _textureTilling);
  tf::MeshRenderer* mesh = _mesh.Get();
  if (!mesh) {
    tf::LogError("game", "RoadCreator: no mesh renderer on the road piece, " + Owner().Path());
    return;
  }
  // Must precede GetMaterial below, so that the piece's own copy is made from the floor material.
  mesh->SetSharedMaterial(_floorMaterial.Get());
  if (!_floorMaterial) return;
  mesh->GetMaterial().textureScale = tf::Vec2(1, _tilling);
}

tf::Vec2 RoadCreator::DrawnTextureScale() const {
  const tf::MeshRenderer* mesh = _mesh.Get();
  const tf::Material* m = mesh ? mesh->DrawnMaterial() : nullptr;
  // A zero scale means that there is no renderer or no material to ask.
  return m ? m->textureScale : tf::Vec2(0);
}

bool RoadCreator::DrawsOwnMaterial() const {
  const tf::MeshRenderer* mesh = _mesh.Get();
  return mesh && mesh->HasOwnMaterial();
}

}  // namespace twofold
