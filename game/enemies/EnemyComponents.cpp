/*
 * Serves as the single lookup point for a zombie's parts, returning plain pointers from references
 * that are authored or, for the character, found in Awake.
 */
#include "game/enemies/EnemyComponents.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/ProjectTags.h"

namespace evac {

// The tagged object must already exist when this runs, as the lookup is not repeated later.
void EnemyComponents::Awake() { player = &Deref(GameObject::FindWithTag(Tags::kPlayer)).transform(); }

NavMeshAgent* EnemyComponents::GetNavmesh() { return _navMeshAgent.Get(); }
Transform* EnemyComponents::GetPlayer() { return player.Get(); }
Transform* EnemyComponents::GetTransform() { return &transform(); }
Animator* EnemyComponents::GetAnimator() { return _animator.Get(); }
CharacterController* EnemyComponents::GetCharacterController() { return _characterController.Get(); }

void EnemyComponents::Reflect(TypeBuilder<EnemyComponents>& t) {
  t.Field("_navMeshAgent", &EnemyComponents::_navMeshAgent);
  t.Field("_animator", &EnemyComponents::_animator);
  // Filled by Awake, so it is state, unlike the three references around it.
  t.Field("player", &EnemyComponents::player).State();
  t.Field("_characterController", &EnemyComponents::_characterController);
}

}  // namespace evac
