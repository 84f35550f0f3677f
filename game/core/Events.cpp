#include "game/core/Events.h"

#include <type_traits>

namespace evac {

// The bus is a namespace of slots in class form; an instance would be a second bus.
static_assert(!std::is_default_constructible_v<Events>);

// Every slot declared in Events.h, in its order there.
void Events::Prepare() {
  LevelCompletedEvent.here();
  StopConfettiesEvent.here();
  LevelStartedEvent.here();
  SpawnMoneyEvent.here();
  SpawnVFXForUIEvent.here();
  onZombieGotHit.here();
  onSwordHitEnemy.here();
  onGunHitEnemy.here();
  onEnemyIsDead.here();
  onPlayerGotHit.here();
  onEnemyHitObstacle.here();
  onConiDetectedEnemyNearby.here();
  onSwordSwang.here();
  onPlayerHitChopperField.here();
  onPlayerInteractedWithSafeArea.here();
  onPhaseChanged.here();
  onCageUnlocked.here();
  onHostageSaved.here();
  onPlayerUpgraded.here();
  onWeaponsUpgraded.here();
  onDroneUpgraded.here();
  onUpgradeSystemEnabled.here();
  onDroneUpgradeSystemEnabled.here();
  onDroneStartedFlying.here();
  onPlayerReachedInitialTutorialPos1.here();
  onPlayerReachedChopperTutorialPos.here();
  onPlayerReachedUpgradeFieldForTutorial.here();
}

}  // namespace evac
