// Adds every game component type to the type registry, so scenes can name them.
#pragma once

namespace twofold {
void RegisterGameTypes();
}
