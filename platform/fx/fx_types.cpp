// Effects component registration.
#include "platform/fx/fx_types.h"

#include "platform/fx/particle_effect.h"

namespace tf {
void RegisterFxTypes() { TypeRegistry::Add(TypeOf<ParticleEffect>()); }
}  // namespace tf
