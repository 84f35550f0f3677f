// Hears the world for the player; it sits on the main camera. While no listener is live,
// nothing plays and the device is muted, which is how the game's sound switch works.
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class AudioListener : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<AudioListener>& t);
};

}  // namespace evac
