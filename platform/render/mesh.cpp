// Mesh identity.
#include "platform/render/mesh.h"

#include <atomic>

namespace tf {

namespace {
std::atomic<std::uint32_t> nextMeshId{1};
}

Mesh::Mesh() : id_(nextMeshId++) {}

}  // namespace tf
