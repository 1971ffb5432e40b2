// The asset registry: adding, finding with a logged fallback, and visiting.
#include "platform/render/render_assets.h"

#include "platform/core/log.h"
#include "platform/render/builtin_assets.h"

namespace tf {

// Stores named meshes and materials in the order they were added and finds them by scanning the
// names. Both Add methods search first and return the existing asset on a clash. The OrFallback
// lookups log a missing name and answer with a built-in, registering the built-ins if need be.
// Assets sit behind unique_ptr, so references handed out stay valid when the vectors grow.
Mesh& RenderAssets::AddMesh(std::string_view name) {
  if (Mesh* m = FindMesh(name)) {
    LogError("render", "mesh \"" + std::string(name) + "\" registered twice, keeping the first");
    return *m;
  }
  meshes_.push_back(std::make_unique<Mesh>());
  meshes_.back()->name.assign(name);
  return *meshes_.back();
}

Material& RenderAssets::AddMaterial(std::string_view name, const Material& look) {
  if (Material* m = FindMaterial(name)) {
    LogError("render", "material \"" + std::string(name) + "\" registered twice, keeping the first");
    return *m;
  }
  materials_.push_back(std::make_unique<Material>(look));
  // Set after the copy, so the registered name wins over one that `look` may carry.
  materials_.back()->name.assign(name);
  return *materials_.back();
}

Mesh* RenderAssets::FindMesh(std::string_view name) const {
  for (const auto& m : meshes_)
    if (m->name == name) return m.get();
  return nullptr;
}

Material* RenderAssets::FindMaterial(std::string_view name) const {
  for (const auto& m : materials_)
    if (m->name == name) return m.get();
  return nullptr;
}

const Mesh& RenderAssets::MeshOrFallback(std::string_view name, std::string_view where) {
  if (const Mesh* m = FindMesh(name)) return *m;
  LogError("render", "no mesh named \"" + std::string(name) + "\", " + std::string(where) + " (drawing a box)");
  if (const Mesh* box = FindMesh(builtin::kBox)) return *box;
  // Reached when even the box is absent. The dereference below relies on this call having added
  // it, and it is why the lookup can't be const.
  RegisterBuiltins();
  return *FindMesh(builtin::kBox);
}

const Material& RenderAssets::MaterialOrFallback(std::string_view name, std::string_view where) {
  if (const Material* m = FindMaterial(name)) return *m;
  LogError("render", "no material named \"" + std::string(name) + "\", " + std::string(where) + " (using white)");
  if (const Material* w = FindMaterial(builtin::kWhite)) return *w;
  RegisterBuiltins();
  return *FindMaterial(builtin::kWhite);
}

// The name is resolved on each call, not when it is set, so a material registered after
// SetFigureGun is still found.
const Material& RenderAssets::FigureGun() {
  return figureGun_.empty() ? MaterialOrFallback(builtin::kWhite, "figure guns") : MaterialOrFallback(figureGun_, "figure guns");
}

void RenderAssets::ForEach(const AssetVisitor& fn) const {
  for (const auto& m : meshes_) fn(Mesh::kAssetKind, m->name, m.get());
  for (const auto& m : materials_) fn(Material::kAssetKind, m->name, m.get());
  // Clips are visited last under a kind of their own; a visitor must check the kind before casting
  // the untyped pointer.
  for (int i = 0; i < clips_.Count(); ++i) fn(FigureClip::kAssetKind, clips_.Get(i)->name, clips_.Get(i));
}

void ForEachRenderAsset(const RenderAssets& assets, const RenderAssets::AssetVisitor& fn) { assets.ForEach(fn); }

}  // namespace tf
