// Batching: a stamped hash from (mesh, material) to a batch, a counting pass, then one scatter.
#include "platform/render/frame_builder.h"

#include <algorithm>

#include "platform/render/builtin_assets.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_assets.h"
#include "platform/fx/particle_view.h"
#include "platform/ui/ui_draw_list.h"

namespace tf {

namespace {

// Packs the material id into the high 32 bits and the mesh id into the low ones, so material 3
// with mesh 5 gives 0x300000005. A different pair of 32-bit ids gives a different key, so
// comparing keys is enough to match a batch.
std::uint64_t KeyOf(const Mesh& mesh, const Material& material) {
  return (static_cast<std::uint64_t>(material.Id()) << 32) | mesh.Id();
}

// The table index comes from the low bits while the material id sits in the high half.
// Multiplication only carries bits upward, so the shifts are what bring the material into the
// index.
std::size_t HashOf(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return static_cast<std::size_t>(key);
}

// Which way faces that are wound by the cross-product rule turn on screen under this view: a
// triangle facing the eye is projected and its signed area read.
bool FrontFacesCounterClockwise(const Mat4& viewProjection) {
  const Mat4 inv = glm::inverse(viewProjection);
  auto unproject = [&](float x, float y, float z) {
    const Vec4 p = inv * Vec4(x, y, z, 1);
    return Vec3(p) / p.w;
  };
  const Vec3 center = unproject(0, 0, 0);
  const Vec3 forward = glm::normalize(center - unproject(0, 0, -1));
  const Vec3 up = glm::normalize(unproject(0, 0.1f, 0) - center);
  const Vec3 right = glm::cross(up, forward);
  // cross(b - a, c - a) of this triangle is cross(up, right) = -forward: it faces the eye.
  const Vec3 a = center, b = center + up * 0.01f, c = center + right * 0.01f;
  auto ndc = [&](const Vec3& p) {
    const Vec4 q = viewProjection * Vec4(p, 1);
    return Vec2(q) / q.w;
  };
  const Vec2 pa = ndc(a), pb = ndc(b), pc = ndc(c);
  // Twice the signed area, positive when a, b, c run counter-clockwise with y up: (0,0), (0,1),
  // (-1,0) gives 0*0 - (-1)*1 = 1.
  const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
  return area > 0;
}

}  // namespace

FrameBuilder::FrameBuilder(RenderAssets& assets) {
  parts_.capsule = &assets.MeshOrFallback(builtin::kCapsule, "figure parts");
  parts_.sphere = &assets.MeshOrFallback(builtin::kSphere, "figure parts");
  parts_.box = &assets.MeshOrFallback(builtin::kBox, "figure parts");
  parts_.gun = &assets.FigureGun();
  // The size must stay a power of two, because probing wraps with size - 1 as a mask; GrowTable
  // keeps this by doubling.
  table_.resize(256);
}

void FrameBuilder::Begin(RenderFrame& frame, const RenderView& view, const RenderSettings& settings) {
  frame_ = &frame;
  frame.view = view;
  frame.settings = settings;
  frame.stats = {};
  frame.instances.clear();
  frame.batches.clear();
  frame.shadows.clear();
  frame.opaqueBatches = 0;
  const Mat4 vp = view.ViewProjection();
  frustum_ = Frustum(vp);
  frame.frontFacesCounterClockwise = FrontFacesCounterClockwise(vp);
  eye_ = view.eye;
  items_.clear();
  pending_.clear();
  // A new stamp empties the whole table at once, since slots from earlier frames no longer match
  // it. Zero is skipped because untouched slots carry it and would look in use.
  if (++stamp_ == 0) {  // wrapped: forget every slot once
    for (Slot& s : table_) s.stamp = 0;
    stamp_ = 1;
  }
}

// Finds the pair's batch by linear probing, or opens one at the first free slot. The result
// indexes pending_, which keeps its order until the next Begin.
std::uint32_t FrameBuilder::BatchFor(const Mesh& mesh, const Material& material) {
  const std::uint64_t key = KeyOf(mesh, material);
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = HashOf(key) & mask;; i = (i + 1) & mask) {
    Slot& s = table_[i];
    if (s.stamp != stamp_) {
      s = {key, static_cast<std::uint32_t>(pending_.size()), stamp_};
      pending_.push_back({&mesh, &material, 0, 0.0f});
      // Keeping the table at most half full guarantees that probing meets a free slot. With 256
      // slots, the 129th batch doubles it to 512. Growing leaves s dangling, so the return below
      // does not read it.
      if (pending_.size() * 2 > table_.size()) GrowTable();
      return static_cast<std::uint32_t>(pending_.size() - 1);
    }
    if (s.key == key) return s.batch;
  }
}

void FrameBuilder::GrowTable() {
  std::vector<Slot> old(table_.size() * 2);
  old.swap(table_);
  const std::size_t mask = table_.size() - 1;
  for (const Slot& s : old) {
    if (s.stamp != stamp_) continue;
    // Slots move with their batch numbers unchanged. Keys are already unique here, so the search
    // only needs a free slot.
    std::size_t i = HashOf(s.key) & mask;
    while (table_[i].stamp == stamp_) i = (i + 1) & mask;
    table_[i] = s;
  }
}

void FrameBuilder::Add(const Mesh& mesh, const Material& material, const Mat4& model, const Color& color) {
  const std::uint32_t b = BatchFor(mesh, material);
  // Taken after BatchFor, which may reallocate pending_.
  Pending& p = pending_[b];
  ++p.count;
  const Vec3 d = Vec3(model[3]) - eye_;
  const float depth = glm::dot(d, d);
  if (material.transparent) p.farthest = std::max(p.farthest, depth);
  items_.push_back({model, color, depth, b});
}

void FrameBuilder::AddShadow(const Vec3& groundCenter, float radius) {
  frame_->shadows.push_back({groundCenter, radius * frame_->settings.shadowScale});
}

void FrameBuilder::End(const UiDrawList* ui, const ParticleDrawList* particles) {
  RenderFrame& f = *frame_;
  // Opaque batches grouped by material then mesh (fewer state changes), transparent far to near.
  order_.resize(pending_.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // Two batches never share both material and mesh, so the id comparisons settle every tie and the
  // order does not depend on the order of the Add calls.
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Pending& x = pending_[a];
    const Pending& y = pending_[b];
    if (x.material->transparent != y.material->transparent) return !x.material->transparent;
    if (x.material->transparent && x.farthest != y.farthest) return x.farthest > y.farthest;
    if (x.material->Id() != y.material->Id()) return x.material->Id() < y.material->Id();
    return x.mesh->Id() < y.mesh->Id();
  });

  cursor_.resize(pending_.size());
  std::uint32_t next = 0, transparentFirst = 0;
  // Turns counts into start positions. Opaque batches of 3 and 2 followed by a transparent one of
  // 4 start at 0, 3 and 5, leaving transparentFirst at 5 and next at 9.
  for (std::uint32_t pos = 0; pos < order_.size(); ++pos) {
    const Pending& p = pending_[order_[pos]];
    if (!p.material->transparent) {
      ++f.opaqueBatches;
      transparentFirst = next + p.count;
    }
    cursor_[order_[pos]] = next;
    f.batches.push_back({p.mesh, p.material, next, p.count});
    f.stats.triangles += static_cast<long long>(p.mesh->TriangleCount()) * p.count;
    next += p.count;
  }

  f.instances.resize(next);
  transparent_.resize(next - transparentFirst);
  for (const Item& it : items_) {
    // Each cursor starts at its batch's first instance and advances per item, so a batch fills
    // exactly its own range. Transparent items go to a side buffer because their depth is still
    // needed for sorting.
    const std::uint32_t at = cursor_[it.batch]++;
    if (at < transparentFirst)
      f.instances[at] = {it.model, it.color};
    else
      transparent_[at - transparentFirst] = it;
  }
  for (std::uint32_t b = f.opaqueBatches; b < f.batches.size(); ++b) {
    const DrawBatch& batch = f.batches[b];
    auto first = transparent_.begin() + (batch.first - transparentFirst);
    std::sort(first, first + batch.count, [](const Item& x, const Item& y) { return x.depth > y.depth; });
    for (std::uint32_t i = 0; i < batch.count; ++i) f.instances[batch.first + i] = {first[i].model, first[i].color};
  }

  f.ui = ui;
  f.particles = particles;
  FrameStats& s = f.stats;
  s.batches = static_cast<int>(f.batches.size());
  s.instances = static_cast<int>(next);
  s.shadows = static_cast<int>(f.shadows.size());
  s.uiQuads = ui ? static_cast<int>(ui->quads.size()) : 0;
  s.particles = particles ? static_cast<int>(particles->quads.size()) : 0;
  s.triangles += 2LL * (s.shadows + s.uiQuads + s.particles) + 1;  // the sky is one big triangle
  // The sky always costs one draw; shadows, overlay and particles add one each when present. Five
  // batches with shadows and overlay but no particles make 5 + 1 + 1 + 1 + 0 = 8.
  s.drawCalls = s.batches + 1 + (s.shadows > 0) + (s.uiQuads > 0) + (s.particles > 0);
}

}  // namespace tf
