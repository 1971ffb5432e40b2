// Named meshes and materials that renderers and content refer to; the engine owns one for its world.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/figure_clips.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace tf {

class RenderAssets {
 public:
  RenderAssets() = default;
  RenderAssets(const RenderAssets&) = delete;
  RenderAssets& operator=(const RenderAssets&) = delete;

  // Adds the built-in meshes and the white material (builtin_assets.h). Safe to call again. The
  // game's palette comes from its materials file (LoadMaterials).
  void RegisterBuiltins();

  // A new, empty mesh under `name`; an existing name is an error and returns the existing mesh.
  Mesh& AddMesh(std::string_view name);
  // A material with `look` under `name`; an existing name is an error and returns the existing one.
  Material& AddMaterial(std::string_view name, const Material& look);

  // Null when absent. For set-up and content binding, not per frame.
  Mesh* FindMesh(std::string_view name) const;
  Material* FindMaterial(std::string_view name) const;
  // As Find*, but a missing name is logged with `where` and answered with a usable stand-in.
  const Mesh& MeshOrFallback(std::string_view name, std::string_view where);
  const Material& MaterialOrFallback(std::string_view name, std::string_view where);

  // The material figures' guns are drawn with when theirs is unset: white until one is named.
  void SetFigureGun(std::string_view materialName) { figureGun_.assign(materialName); }
  const Material& FigureGun();

  // The figures' clips (LoadFigureClips); until loaded every clip stands still.
  FigureClips& Clips() { return clips_; }
  const FigureClips& Clips() const { return clips_; }

  std::size_t MeshCount() const { return meshes_.size(); }
  std::size_t MaterialCount() const { return materials_.size(); }

  // kind is Mesh::kAssetKind or Material::kAssetKind.
  using AssetVisitor = std::function<void(std::string_view kind, const std::string& name, const void* asset)>;
  void ForEach(const AssetVisitor& fn) const;

 private:
  std::vector<std::unique_ptr<Mesh>> meshes_;
  std::vector<std::unique_ptr<Material>> materials_;
  std::string figureGun_;
  FigureClips clips_;
};

// Every asset of `assets`, for the content loader's asset table.
void ForEachRenderAsset(const RenderAssets& assets, const RenderAssets::AssetVisitor& fn);

}  // namespace tf
