// Shared versus private materials, and joining the render system's list while enabled.
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/trace_sink.h"
#include "platform/core/world.h"
#include "platform/render/material_copies.h"
#include "platform/render/render_system.h"

namespace tf {

void Renderer::Declare(TypeBuilder<Renderer>& t) {
  t.Field("material", &Renderer::material);
  t.Field("blobShadow", &Renderer::blobShadow);
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (instance_) MaterialCopies::Of(GetWorld()).GiveBack(instance_);
}

Material* Renderer::SharedMaterial() const {
  // Registry materials are mutable objects; content holds them through const references only so
  // that fields cannot write them by accident.
  return const_cast<Material*>(material.Get());
}

void Renderer::SetSharedMaterial(const Material* m) {
  if (TraceSink* trace = GetWorld().GetServices().trace; trace && m != material.Get() && Owner().ActiveInHierarchy())
    trace->Look(Owner(), m ? std::string_view(m->name) : std::string_view("none"));
  material.asset = m;
}

Material& Renderer::GetMaterial() {
  const Material* shared = material.Get();
  if (!shared) {
    LogError("render", "a private material was asked of a renderer without a material, " + Owner().Path() +
                           " (giving it a white one)");
    shared = &MaterialCopies::Of(GetWorld()).White();
    material.asset = shared;
  }
  if (instanceSource_ != shared || !instance_) {
    // The copy is reused across material changes, so re-tinting after a swap allocates nothing; a
    // spare one from a removed renderer takes every value of the shared material first.
    if (instance_)
      *instance_ = *shared;
    else
      instance_ = MaterialCopies::Of(GetWorld()).Take(*shared);
    instanceSource_ = shared;
  }
  return *instance_;
}

const Material* Renderer::BatchMaterial() const {
  const Material* shared = material.Get();
  if (!HasOwnMaterial()) return shared;
  return instance_->SameShading(*shared) ? shared : instance_;
}

void Renderer::ShadowPlacement(Vec3& center, float& radius) const {
  const Aabb b = Bounds();
  center = Vec3(b.center.x, b.Min().y, b.center.z);
  radius = std::max(b.extents.x, b.extents.z);
}

void Renderer::ReserveRoom(std::size_t count) { MaterialCopies::Of(GetWorld()).Reserve(count); }

void Renderer::OnEnable() {
  reported_ = false;
  if (RenderSystem* rs = GetWorld().GetModule<RenderSystem>()) rs->Add(*this);
}

void Renderer::OnDisable() {
  if (RenderSystem* rs = GetWorld().GetModule<RenderSystem>()) rs->Remove(*this);
}

void Renderer::ReportUndrawable(const char* what) {
  if (reported_) return;
  reported_ = true;
  LogError("render", std::string(what) + ", " + Owner().Path() + " (not drawn)");
}

}  // namespace tf
