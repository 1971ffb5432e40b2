// Mesh upload and the instance attribute layout.
#include "platform/render/gl/gl_mesh_cache.h"

#include <cstddef>

#include "platform/render/gl/gl_shaders.h"
#include "platform/render/mesh.h"
#include "platform/render/render_frame.h"

namespace tf {

using namespace gl;

namespace {
// Uploads a mesh to GPU buffers on its first request and keeps them in a vector indexed by mesh
// id. The vertex array records the vertex layout, the index buffer and the instance attributes,
// which are left pointing at instance 0. Before drawing a batch, the caller therefore binds the
// entry's vertex array and the instance buffer, then calls PointInstances.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

GlMeshCache::~GlMeshCache() {
  if (!glDeleteBuffers) return;
  for (Entry& e : entries_) {
    if (!e.vao) continue;
    glDeleteVertexArrays(1, &e.vao);
    glDeleteBuffers(1, &e.vertices);
    glDeleteBuffers(1, &e.indices);
  }
}

const GlMeshCache::Entry& GlMeshCache::Get(const Mesh& mesh, GLuint instances) {
  // Growing moves the entries, so a reference returned earlier holds only until the next call. Id
  // 7 in an empty cache makes 8 entries.
  if (entries_.size() <= mesh.Id()) entries_.resize(mesh.Id() + 1);
  Entry& e = entries_[mesh.Id()];
  // A non-zero vertex array marks a finished upload; later edits to the mesh's vertices are not
  // picked up.
  if (e.vao) return e;
  glGenVertexArrays(1, &e.vao);
  glBindVertexArray(e.vao);
  glGenBuffers(1, &e.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, e.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &e.indices);
  // The index buffer binding is stored in the vertex array, so this must happen while e.vao is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  e.indexCount = static_cast<GLsizei>(mesh.indices.size());
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(shaders::kPosition);
  glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(shaders::kNormal);
  glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(shaders::kUv);
  glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
  // glVertexAttribPointer captures the buffer bound at the time of the call, hence the switch
  // before PointInstances.
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(shaders::kModel0 + i);
    glVertexAttribDivisor(shaders::kModel0 + i, 1);
  }
  PointInstances(0);
  glBindVertexArray(0);
  return e;
}

void GlMeshCache::PointInstances(std::size_t first) {
  constexpr auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
  // GLES 3.0 has no base-instance draw, so a batch's start is expressed by shifting the pointers.
  const std::size_t base = first * sizeof(DrawInstance);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(shaders::kModel0 + i, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + i * sizeof(Vec4)));
  glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(DrawInstance, color)));
}

}  // namespace tf
