// A world with a render system on its own asset registry, a fixed view, and object helpers.
#pragma once
#include <string>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/builtin_assets.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_system.h"
#include "tests/fixtures/demo/game_look.h"

namespace tf::test {

struct RenderScene {
  RenderAssets assets;  // private: shared-material writes stay inside the test
  World world;
  RenderSystem& render;
  // From behind and above the origin, looking down the road (+z).
  RenderView view = RenderView::LookAt({0, 4, -10}, {0, 0, 5}, 60, 540, 960);

  RenderScene() : render(Init(assets, world)) {}

  static RenderSystem& Init(RenderAssets& a, World& w) {
    demo::LoadGameLook(a);
    return RenderSystem::Install(w, a);
  }

  Material& Mat(const char* name) { return *assets.FindMaterial(name); }
  Mesh& MeshNamed(const char* name) { return *assets.FindMesh(name); }

  MeshRenderer& AddMesh(const std::string& name, const char* mesh, const char* material, Vec3 position = Vec3(0),
                        SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform.SetPosition(position);
    auto* r = world.AddComponent<MeshRenderer>(*o);
    r->mesh.asset = assets.FindMesh(mesh);
    r->material.asset = assets.FindMaterial(material);
    return *r;
  }

  const RenderFrame& Build() { return render.BuildFrame(view); }
};

}  // namespace tf::test
