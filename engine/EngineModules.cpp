// The engine's module list: the only code that knows every module. The scene layer declares
// these two hooks (engine/scene/EngineTypes.h) so that a World gets its systems without the
// scene depending on the systems; this unit sits at the top of the link, above all of them.
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavModule.h"
#include "engine/particles/ParticleModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"

namespace evac {

void RegisterEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSceneTypes();
  RegisterTweenTypes();
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterAnimTypes();
  RegisterParticleTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterInputTypes();
  RegisterAudioTypes();
}

void InstallEngineSystems(World& world) {
  world.SetSystem(SystemSlot::Physics, CreatePhysicsSystem(world));
  world.SetSystem(SystemSlot::Input, CreateInputSystem(world));
  world.SetSystem(SystemSlot::Tweens, CreateTweenSystem(world));
  world.SetSystem(SystemSlot::Animation, CreateAnimSystem(world));
  world.SetSystem(SystemSlot::Particles, CreateParticleSystem(world));
  world.SetSystem(SystemSlot::Navigation, CreateNavSystem(world));
  Haptics::Prepare(world);
}

}  // namespace evac
