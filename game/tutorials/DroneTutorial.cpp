#include "game/tutorials/DroneTutorial.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweening.h"
#include "game/tutorials/TutorialKeys.h"

namespace evac {

void DroneTutorial::Awake() {
  if (PlayerPrefs::HasKey(tutorial_keys::kDrone)) {
    // A presentation already seen leaves its pictures as it ended them: a lock still drawn
    // over the drone station would tell the player the drone is out of reach.
    droneUI->SetLocalScale(Vector3::one());
    lockUI->SetLocalScale(Vector3::zero());
    GoToPhase2();
  } else {
    GoToPhase1();
  }
}

void DroneTutorial::GoToPhase1() { StartCoroutine(MakeCameraAction()); }

void DroneTutorial::GoToPhase2() { PlayerPrefs::SetInt(tutorial_keys::kDrone, 1); }

Routine DroneTutorial::MakeCameraAction() {
  _playerCamera->priority = kHidden;
  _droneCamera->priority = kShown;
  healthUI->SetActive(false);
  co_await WaitForSeconds(kLookSeconds);
  tween::DOScale(*droneUI, Vector3::one(), kRevealSeconds);
  // The handles are copied: the callback may run after this routine has ended.
  Ref<DroneTutorial> self = this;
  tween::DOScale(*lockUI, Vector3::zero(), kRevealSeconds).OnComplete([self] {
    DroneTutorial& t = *self;
    t._playerCamera->priority = kShown;
    t._droneCamera->priority = kHidden;
    t.GoToPhase2();
    t.healthUI->SetActive(true);
  });
}

void DroneTutorial::Reflect(TypeBuilder<DroneTutorial>& t) {
  t.Field("_playerCamera", &DroneTutorial::_playerCamera);
  t.Field("healthUI", &DroneTutorial::healthUI);
  t.Field("_droneCamera", &DroneTutorial::_droneCamera);
  t.Field("lockUI", &DroneTutorial::lockUI);
  t.Field("droneUI", &DroneTutorial::droneUI);
  t.Method("GoToPhase1", &DroneTutorial::GoToPhase1);
  t.Method("GoToPhase2", &DroneTutorial::GoToPhase2);
}

}  // namespace evac
