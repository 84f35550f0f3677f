// Level 6: presents the drone once. The view cuts to a camera on the drone for two seconds
// with the health display hidden, the drone picture grows while the lock shrinks away, then the
// view returns to the character.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class Transform;
class VirtualCamera;

class DroneTutorial : public Behaviour {
 public:
  static constexpr int kShown = 10;  // camera priorities: the higher one is the view
  static constexpr int kHidden = 0;
  static constexpr float kLookSeconds = 2;      // [Units: s] scaled game time on the drone
  static constexpr float kRevealSeconds = 0.5f; // [Units: s] the pictures' scale tweens

  Ref<VirtualCamera> _playerCamera;
  Ref<GameObject> healthUI;
  Ref<VirtualCamera> _droneCamera;
  Ref<Transform> lockUI;
  Ref<Transform> droneUI;

  void Awake() override;

  void GoToPhase1();
  void GoToPhase2();
  Routine MakeCameraAction();

  static void Reflect(TypeBuilder<DroneTutorial>& t);
};

}  // namespace evac
