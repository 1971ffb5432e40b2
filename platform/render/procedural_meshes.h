// The built-in low-poly shapes, each about one unit across and centred on the origin.
#pragma once
#include "platform/render/mesh.h"

namespace tf {

// 1 × 1 × 1, one texture square per face.
void BuildBox(Mesh& mesh);
// A box whose edges and corners are rounded over `radius` (0 < radius < 0.5) in two facets.
void BuildRoundedBox(Mesh& mesh, float radius = 0.12f);
// Radius 0.5; `segments` around, `rings` from pole to pole.
void BuildSphere(Mesh& mesh, int segments = 10, int rings = 8);
// Radius 0.5, height 1 along y, flat caps.
void BuildCylinder(Mesh& mesh, int sides = 12);
// Radius 0.25, height 1 along y (hemispherical ends included).
void BuildCapsule(Mesh& mesh, int sides = 8, int capRings = 2);
// Six-sided prism: corner radius 0.5, height 1 along y, a corner on +x.
void BuildHexPrism(Mesh& mesh);
// Base radius 0.5 at y = -0.5, apex at y = 0.5.
void BuildCone(Mesh& mesh, int sides = 12);
// 1 × 1 in x and z facing +y; u runs along x, v along z.
void BuildPlane(Mesh& mesh);

}  // namespace tf
