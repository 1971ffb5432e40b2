// Makes the render components known to content loading.
#pragma once

namespace tf {

void RegisterRenderTypes();

}  // namespace tf
