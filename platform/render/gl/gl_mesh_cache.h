// GPU copies of meshes, uploaded on first draw and kept by mesh id; one vertex array per mesh with
// the per-instance attributes re-pointed for each batch.
#pragma once
#include <vector>

#include "platform/render/gl/gl_api.h"

namespace tf {

class Mesh;

class GlMeshCache {
 public:
  struct Entry {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };

  GlMeshCache() = default;
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;
  ~GlMeshCache();

  // The mesh's buffers, uploading them the first time. `instances` is the buffer the per-instance
  // attributes read from.
  const Entry& Get(const Mesh& mesh, GLuint instances);
  // Points the instance attributes at instance `first` of the bound instance buffer.
  static void PointInstances(std::size_t first);

 private:
  std::vector<Entry> entries_;  // by mesh id
};

}  // namespace tf
