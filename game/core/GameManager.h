// Sets the frame pacing once for the whole run (vsync off, 60 frames per second, engine log off)
// and lives across scene loads; a copy carried by a later scene removes its own object.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;

class GameManager : public Behaviour {
 public:
  // The live instance; empty until the first GameManager wakes, and again once it is gone.
  static inline Ref<GameManager> Instance;

  void Awake() override;

  static void Reflect(TypeBuilder<GameManager>& t);
};

}  // namespace evac
