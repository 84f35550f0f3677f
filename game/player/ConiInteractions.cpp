#include "game/player/ConiInteractions.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/EnemyDetector.h"

namespace evac {

void ConiInteractions::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag(Tags::kZombie)) return;
  // The melee state reads the flag in its next update, which may come before this
  // component's own update in the frame; taken fresh here, the order does not matter.
  CheckConicArea();
  if (Events::onConiDetectedEnemyNearby.HasSubscribers()) Events::onConiDetectedEnemyNearby.Raise();
}

// Room for every zombie of the level in reach (a clump round the character), sized at load so
// the per-frame check never grows it in play.
// The reach looks only at the layers the character's zombies are on (its detector's), not at
// the floors, zones and props round the character as well.
void ConiInteractions::Start() {
  const EnemyDetector* detector = GetComponentInParent<EnemyDetector>();
  if (!detector) return;
  hits_.reserve(2 * detector->expectedZombies());
  layers_ = detector->enemyLayer;
}

void ConiInteractions::Update() { CheckConicArea(); }

void ConiInteractions::CheckConicArea() {
  Physics::OverlapSphere(transform().position(), kReach, layers_, hits_);
  // One zombie in reach is enough; the rest of a clump need not have their tags read.
  stillCollidingWithEnemies =
      std::any_of(hits_.begin(), hits_.end(), [](const Collider* hit) { return hit->CompareTag(Tags::kZombie); });
  hits_.clear();
}

void ConiInteractions::GetNearbyEnemiesToHit(std::vector<Ref<EnemyStateMachine>>& enemies) {
  // Filled into the caller's list (the melee state keeps one), so a blow does not allocate.
  enemies.clear();
  Physics::OverlapSphere(transform().position(), kReach, layers_, hits_);
  for (const Collider* hit : hits_) {
    if (!hit->CompareTag(Tags::kZombie)) continue;
    // Content gives every zombie collider a machine on its object or above; one without is
    // kept as an empty entry, so the blow ends where it reaches it.
    enemies.emplace_back(hit->GetComponentInParent<EnemyStateMachine>());
  }
  hits_.clear();
}

void ConiInteractions::Reflect(TypeBuilder<ConiInteractions>& t) {
  t.Field("stillCollidingWithEnemies", &ConiInteractions::stillCollidingWithEnemies).State();
  t.Method("CheckConicArea", &ConiInteractions::CheckConicArea);
}

}  // namespace evac
