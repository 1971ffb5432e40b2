// Setting up the tween module: the per-world system and the authorable component types.
#pragma once

namespace tf {

class TweenSystem;
class World;

// Creates the world's tween system (owned by the world) and hooks it into Phase::Motion; a
// second call returns the one already there.
TweenSystem& InstallTweens(World& world);
// The world's tween system, installed on first use.
TweenSystem& Tweens(World& world);
// Adds TweenComponent and PathAnimation to the type registry, for content loading.
void RegisterTweenTypes();

}  // namespace tf
