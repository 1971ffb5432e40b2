// Views from camera components.
#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_view.h"

namespace tf {

// Snapshots the camera by value, so later camera moves leave the view alone; width and height are
// stored without touching the projection.
RenderView RenderView::FromCamera(const Camera& camera, int width, int height) {
  RenderView v;
  v.view = camera.ViewMatrix();
  v.projection = camera.ProjectionMatrix();
  v.eye = camera.GetTransform().Position();
  v.width = width;
  v.height = height;
  return v;
}

}  // namespace tf
