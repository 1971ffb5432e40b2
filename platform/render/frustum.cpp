// Plane extraction from rows of the view-projection.
#include "platform/render/frustum.h"

namespace tf {

// Clip space keeps -w <= x, y, z <= w, so row 3 plus or minus another row gives a plane that is
// non-negative inside; dividing by the normal's length turns its value into a distance.
Frustum::Frustum(const Mat4& m) {
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  const Vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(Vec3(raw[i]));
    planes_[i] = len > 0 ? raw[i] / len : raw[i];
  }
}

}  // namespace tf
