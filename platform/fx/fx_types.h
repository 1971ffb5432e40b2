// Registers the effects module's component types for content files.
#pragma once

namespace tf {
void RegisterFxTypes();
}
