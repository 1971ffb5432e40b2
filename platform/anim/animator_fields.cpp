// The animator's declared fields and scene-invokable methods, for content files and clones.

#include "platform/anim/animator.h"

namespace tf {

void Animator::Declare(TypeBuilder<Animator>& t) {
  t.Field("states", &Animator::states);
  t.Field("transitions", &Animator::transitions);
  t.Field("defaultState", &Animator::defaultState);
  t.Field("speed", &Animator::speed);
  t.Method("SetTrigger", &Animator::SetTriggerFromEvent);
  t.Method("ResetTrigger", &Animator::ResetTriggerFromEvent);
}

}  // namespace tf
