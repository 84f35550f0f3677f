// What a zombie's states need from its engine parts.
#pragma once

namespace evac {

class Animator;
class CharacterController;
class NavMeshAgent;
class Transform;

class IEnemyComponentSender {
 public:
  virtual ~IEnemyComponentSender() = default;
  virtual NavMeshAgent* GetNavmesh() = 0;
  virtual Transform* GetPlayer() = 0;
  virtual Transform* GetTransform() = 0;
  virtual Animator* GetAnimator() = 0;
  virtual CharacterController* GetCharacterController() = 0;
};

}  // namespace evac
