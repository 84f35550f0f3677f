// Entry points of this module (declared in TweenModule.h).
#include "engine/tween/TweenModule.h"

#include "engine/tween/TweenSystem.h"

namespace evac {

// Tweens are driven from code only; there are no tween components to register.
void RegisterTweenTypes() {}
std::unique_ptr<EngineSystem> CreateTweenSystem(World& world) { return std::make_unique<TweenSystem>(world); }

}  // namespace evac
