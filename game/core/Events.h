// The game's event bus: one named slot per notification that crosses component boundaries.
// Components subscribe in OnEnable and unsubscribe in OnDisable; a raiser checks
// HasSubscribers() before raising. Each slot's handlers belong to the current World: they live
// for the whole run and are never cleared by a level change, and a fresh World (a new run, a
// test) starts with every slot empty. A handler on a destroyed component is skipped by the bus.
#pragma once

#include <string>

#include "engine/scene/WorldEvent.h"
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
  static inline const WorldEvent<> LevelCompletedEvent;
  static inline const WorldEvent<> StopConfettiesEvent;
  static inline const WorldEvent<> LevelStartedEvent;
  // position [Units: m], money count; nothing raises it yet (kept for the coin-burst UI)
  static inline const WorldEvent<Vector3, float> SpawnMoneyEvent;
  // pool tag, position [Units: m], effect scale
  static inline const WorldEvent<const std::string&, Vector3, float> SpawnVFXForUIEvent;

  // --- enemies (broadcast: per-enemy handlers compare the payload with their own machine) ---
  // the hit enemy, the drone that hit it (nullptr for the character's hits)
  static inline const WorldEvent<EnemyStateMachine*, DroneStateMachine*> onZombieGotHit;
  static inline const WorldEvent<EnemyStateMachine*> onSwordHitEnemy;
  static inline const WorldEvent<EnemyStateMachine*> onGunHitEnemy;
  static inline const WorldEvent<EnemyStateMachine*> onEnemyIsDead;
  // the attacker
  static inline const WorldEvent<EnemyStateMachine*> onPlayerGotHit;
  static inline const WorldEvent<EnemyStateMachine*> onEnemyHitObstacle;

  // --- character ---
  static inline const WorldEvent<> onConiDetectedEnemyNearby;
  static inline const WorldEvent<> onSwordSwang;
  static inline const WorldEvent<> onPlayerHitChopperField;
  // true when the character leaves the safe area, false when it enters; nothing raises it yet
  static inline const WorldEvent<bool> onPlayerInteractedWithSafeArea;
  static inline const WorldEvent<> onPhaseChanged;

  // --- hostages ---
  static inline const WorldEvent<> onCageUnlocked;
  static inline const WorldEvent<HostageStateMachine*> onHostageSaved;

  // --- upgrades and companions ---
  static inline const WorldEvent<> onPlayerUpgraded;
  static inline const WorldEvent<> onWeaponsUpgraded;
  static inline const WorldEvent<> onDroneUpgraded;
  static inline const WorldEvent<> onUpgradeSystemEnabled;
  static inline const WorldEvent<> onDroneUpgradeSystemEnabled;
  static inline const WorldEvent<> onDroneStartedFlying;

  // --- tutorials ---
  static inline const WorldEvent<> onPlayerReachedInitialTutorialPos1;
  static inline const WorldEvent<> onPlayerReachedChopperTutorialPos;
  static inline const WorldEvent<> onPlayerReachedUpgradeFieldForTutorial;
};

}  // namespace evac
