// Entry points of this module (declared in AnimModule.h).
#include "engine/anim/AnimModule.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/reflect/TypeBuilder.h"

namespace evac {

void RegisterAnimTypes() { RegisterComponent<Animator, Behaviour>("Animator"); }

std::unique_ptr<EngineSystem> CreateAnimSystem(World& world) { return std::make_unique<AnimationSystem>(world); }

}  // namespace evac
