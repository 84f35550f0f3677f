/*
 * Narrows trigger contacts to cages and borders and raises the obstacle event with the zombie that
 * owns the volume.
 */
#include "game/enemies/EnemyInteractions.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/enemies/EnemyStateMachine.h"

namespace evac {

void EnemyInteractions::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag(Tags::kCage) && !other.CompareTag(Tags::kBorder)) return;
  // The machine sits above this child; without one, the touch is dropped.
  EnemyStateMachine* enemy = GetComponentInParent<EnemyStateMachine>();
  if (!enemy) return;
  if (Events::onEnemyHitObstacle.HasSubscribers()) Events::onEnemyHitObstacle.Raise(enemy);
}

}  // namespace evac
