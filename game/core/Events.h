// The game's event bus: one static slot per notification that crosses component boundaries.
// Components subscribe in OnEnable and unsubscribe in OnDisable; a raiser checks
// HasSubscribers() before raising. Slots live for the whole run and are never cleared by a
// level change, so a component that forgets to unsubscribe is the only source of stale entries.
#pragma once

#include <string>

#include "engine/event/Event.h"
#include "engine/math/Vector3.h"

namespace evac {

// Defined in game/enemies, game/economy and game/hostages. Payloads carry plain pointers: the
// bus only compares and forwards them, and nullptr is the empty reference ("no drone").
class EnemyStateMachine;
class DroneStateMachine;
class HostageStateMachine;

class Events {
 public:
  Events() = delete;

  // --- level flow ---
  static inline Event<> LevelCompletedEvent;
  static inline Event<> StopConfettiesEvent;
  static inline Event<> LevelStartedEvent;
  // position [Units: m], money count; nothing raises it yet (kept for the coin-burst UI)
  static inline Event<Vector3, float> SpawnMoneyEvent;
  // pool tag, position [Units: m], effect scale
  static inline Event<const std::string&, Vector3, float> SpawnVFXForUIEvent;

  // --- enemies (broadcast: per-enemy handlers compare the payload with their own machine) ---
  // the hit enemy, the drone that hit it (nullptr for the character's hits)
  static inline Event<EnemyStateMachine*, DroneStateMachine*> onZombieGotHit;
  static inline Event<EnemyStateMachine*> onSwordHitEnemy;
  static inline Event<EnemyStateMachine*> onGunHitEnemy;
  static inline Event<EnemyStateMachine*> onEnemyIsDead;
  // the attacker
  static inline Event<EnemyStateMachine*> onPlayerGotHit;
  static inline Event<EnemyStateMachine*> onEnemyHitObstacle;

  // --- character ---
  static inline Event<> onConiDetectedEnemyNearby;
  static inline Event<> onSwordSwang;
  static inline Event<> onPlayerHitChopperField;
  // true when the character leaves the safe area, false when it enters; nothing raises it yet
  static inline Event<bool> onPlayerInteractedWithSafeArea;
  static inline Event<> onPhaseChanged;

  // --- hostages ---
  static inline Event<> onCageUnlocked;
  static inline Event<HostageStateMachine*> onHostageSaved;

  // --- upgrades and companions ---
  static inline Event<> onPlayerUpgraded;
  static inline Event<> onWeaponsUpgraded;
  static inline Event<> onDroneUpgraded;
  static inline Event<> onUpgradeSystemEnabled;
  static inline Event<> onDroneUpgradeSystemEnabled;
  static inline Event<> onDroneStartedFlying;

  // --- tutorials ---
  static inline Event<> onPlayerReachedInitialTutorialPos1;
  static inline Event<> onPlayerReachedChopperTutorialPos;
  static inline Event<> onPlayerReachedUpgradeFieldForTutorial;
};

}  // namespace evac
