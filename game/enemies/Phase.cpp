#include "game/enemies/Phase.h"

#include "engine/physics/BoxCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/ProjectTags.h"
#include "game/enemies/EnemyStateMachine.h"

namespace evac {

void Phase::Awake() {
  // Re-parenting patrol areas under this object appends children, so walk the original list.
  const std::vector<Transform*> children = transform().children();
  for (Transform* child : children) {
    GameObject& go = child->gameObject();
    if (auto* zombie = go.GetComponent<EnemyStateMachine>()) {
      zombies.push_back(zombie);
      // From here on the area stays where it was placed instead of walking with its zombie.
      zombie->patrolArea->transform().SetParent(&transform(), true);
    }
    if (go.CompareTag(Tags::kPhaseCollider))
      if (auto* volume = go.GetComponent<Collider>()) phaseColliders.push_back(volume);
  }
}

void Phase::Reflect(TypeBuilder<Phase>& t) {
  t.Field("phaseColliders", &Phase::phaseColliders);
  t.Field("zombies", &Phase::zombies).State();
  t.Field("isActivated", &Phase::isActivated);
}

}  // namespace evac
