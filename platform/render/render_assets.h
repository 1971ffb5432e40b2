// Named meshes and materials that renderers and content refer to; the engine owns one for its world.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace tf {

class RenderAssets {
 public:
  RenderAssets() = default;
  RenderAssets(const RenderAssets&) = delete;
  RenderAssets& operator=(const RenderAssets&) = delete;

  // Adds the built-in meshes (builtin_assets.h) and the named palette. Safe to call again.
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

  std::size_t MeshCount() const { return meshes_.size(); }
  std::size_t MaterialCount() const { return materials_.size(); }

  // kind is Mesh::kAssetKind or Material::kAssetKind.
  using AssetVisitor = std::function<void(std::string_view kind, const std::string& name, const void* asset)>;
  void ForEach(const AssetVisitor& fn) const;

 private:
  std::vector<std::unique_ptr<Mesh>> meshes_;
  std::vector<std::unique_ptr<Material>> materials_;
};

// Every asset of `assets`, for the content loader's asset table.
void ForEachRenderAsset(const RenderAssets& assets, const RenderAssets::AssetVisitor& fn);

}  // namespace tf
