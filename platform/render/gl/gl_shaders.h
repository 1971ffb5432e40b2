// GLSL ES 3.00 sources of the renderer's passes: meshes, sky, blob shadows, particles, overlay.
#pragma once

namespace tf::shaders {

// Attribute locations shared with the vertex array set-up.
enum MeshAttribute { kPosition = 0, kNormal = 1, kUv = 2, kModel0 = 3, kColor = 7 };

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace tf::shaders
