/*
 * Makes a fog effect run out quickly while a collider tagged as fog clearer is inside its trigger,
 * and starts it again when that collider leaves. Enter and exit work as a pair on the same
 * particle settings, so a change to one needs its counterpart in the other.
 */
#include "game/enemies/FogInteractions.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/ProjectTags.h"

namespace evac {

void FogInteractions::Awake() {
  _particleSystem = GetComponent<ParticleSystem>();
  _main = _particleSystem;
}

void FogInteractions::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag(Tags::kFogClearer)) return;
  // Particles already out live their lifetime; no new cycle starts.
  _main->EditSettings().looping = false;
  // Scaled, not set, so the division on exit leads back to the effect's own speed: 2 becomes 30,
  // then 2 again.
  _main->EditSettings().simulationSpeed *= kClearingSpeedUp;
}

void FogInteractions::OnTriggerExit(Collider& other) {
  if (!other.CompareTag(Tags::kFogClearer)) return;
  _main->EditSettings().looping = true;
  // The effect may have run out while it was not looping, so turning the loop back on is not
  // enough to restart it.
  _particleSystem->Play();
  _main->EditSettings().simulationSpeed /= kClearingSpeedUp;
}

void FogInteractions::Reflect(TypeBuilder<FogInteractions>& t) {
  t.Field("_particleSystem", &FogInteractions::_particleSystem).State();
  t.Field("_main", &FogInteractions::_main).State();
}

}  // namespace evac
