// A fog effect with a trigger volume: while the fog-clearing object is inside, the fog stops
// renewing itself and plays out 15 times faster; when it leaves, the fog comes back.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class ParticleSystem;

class FogInteractions : public Behaviour {
 public:
  static constexpr float kClearingSpeedUp = 15;

  Ref<ParticleSystem> _particleSystem;  // on the same object
  // The effect's main settings (loop flag, simulation speed); the engine keeps them on the
  // effect itself, so this is the same effect.
  Ref<ParticleSystem> _main;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  static void Reflect(TypeBuilder<FogInteractions>& t);
};

}  // namespace evac
