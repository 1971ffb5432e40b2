// Type registration for the render components.
#include "platform/render/register_render_types.h"

#include "platform/core/type_info.h"
#include "platform/render/atmosphere.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/mesh_renderer.h"

namespace tf {

// The abstract Renderer base is left out: content names the concrete renderers.
void RegisterRenderTypes() {
  TypeRegistry::Add(TypeOf<MeshRenderer>());
  TypeRegistry::Add(TypeOf<FigureRenderer>());
  TypeRegistry::Add(TypeOf<Atmosphere>());
}

}  // namespace tf
