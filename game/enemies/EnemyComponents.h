// Hands a zombie's states the engine parts they work with: its navigation agent, animator,
// character controller, its own transform and the character's transform.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/enemies/IEnemyComponentSender.h"

namespace evac {

template <class T>
class TypeBuilder;

class EnemyComponents : public Behaviour, public IEnemyComponentSender {
 public:
  Ref<NavMeshAgent> _navMeshAgent;
  Ref<Animator> _animator;  // the same animator as the one on the machine's model
  Ref<Transform> player;    // the object tagged "Player", looked up when created
  Ref<CharacterController> _characterController;

  void Awake() override;

  NavMeshAgent* GetNavmesh() override;
  Transform* GetPlayer() override;
  Transform* GetTransform() override;
  Animator* GetAnimator() override;
  CharacterController* GetCharacterController() override;

  static void Reflect(TypeBuilder<EnemyComponents>& t);
};

}  // namespace evac
