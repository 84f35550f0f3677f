// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/scene/internal/Modules.h"
#include "engine/tween/TweenSystem.h"

namespace evac {

// Tweens are driven from code only; there are no tween components to register.
void RegisterTweenTypes() {}
std::unique_ptr<EngineSystem> CreateTweenSystem(World& world) { return std::make_unique<TweenSystem>(world); }

}  // namespace evac
