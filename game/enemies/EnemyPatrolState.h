// Wandering: the zombie walks straight, at a fixed step per frame, to random points of its
// patrol area that lie inside its phase's volumes, and turns back when it touches a cage or
// a level border.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/enemies/EnemyBaseState.h"

namespace evac {

class Transform;

// Aligned to a cache line: a settled step reads the table pointer, the target and the block of
// fields after it, and all of them share the object's first line.
class alignas(64) EnemyPatrolState : public EnemyBaseState {
  // Walking straight at one target, the facing stops changing once the turn has ended: from
  // then on a step only moves the zombie. Any change of target, of the zombie's rotation, or
  // a move by something else looks again.
  bool settledLocal_ = false;     // the settled facing below was read in local values
  bool facingSettled_ = false;
  bool settlesNextStep_ = false;  // the last turn ended on the target's facing
  Vector3 facingTarget_;          // the target the facing settled on
  Quaternion settledRotation_;    // the rotation the transform gave back once settled
  Vector3 steppedTo_;             // [Units: m] where the last step put the zombie

 public:
  static constexpr float kStep = 0.02f;          // [Units: m per frame] not scaled by frame time
  static constexpr float kArrival = 0.5f;        // [Units: m] a target this close is replaced
  static constexpr float kTurnRate = 100.0f;     // [Units: deg/s]
  // A patrol area that misses the phase's volumes can never yield a point; giving up after
  // this many draws keeps such a zombie from freezing the frame.
  static constexpr int kMaxDraws = 32;
  // [Units: m] A zombie found this far from where its last step put it was moved by something
  // else: it looks at its target afresh instead of keeping its settled facing.
  static constexpr float kMovedElsewhere = 1e-3f;

  Vector3 randomPatrolPos;                      // [Units: m] current target, world space
  EnemyStateMachine* _stateMachine = nullptr;  // the machine that last entered the state
  float initialY = 0;                           // [Units: m] world height when patrol began

  void EnterState(EnemyStateMachine& stateMachine) override;
  void UpdateState(EnemyStateMachine& stateMachine) override;

  // Quaternion::RotateTowards for turns about the vertical, with the step's half-angle terms kept while the
  // step stays the same; other rotations go to RotateTowards.
  class YawTurn {
   public:
    Quaternion Toward(Quaternion from, Quaternion to, float maxDegrees);

   private:
    float degrees_ = -1;
    float cosHalf_ = 1, sinHalf_ = 0;
  };

  // Handler of onEnemyHitObstacle: mirrors this zombie's target through the world origin.
  void NewPatrolPositionGetter(EnemyStateMachine* enemyStateMachine);

 private:
  // A random point of the patrol area inside one of the phase's volumes; when kMaxDraws draws
  // all miss, the zombie's own position, so it stands still and draws again next frame.
  Vector3 NewPatrolPosition(EnemyStateMachine& stateMachine) const;

  // A zombie whose parents all sit at the origin unturned and unscaled (the levels' phases) has
  // the same local and world values (Transform::localIsWorld): it reads and writes its local
  // ones, which spares the parent's inverse on every step. Asked every step, so a parent that
  // moves is seen at once.
  template <class Values>
  void Walk(EnemyStateMachine& stateMachine, Values self);

  // The facing that looks along the way to a target.
  static Quaternion Facing(Vector3 way);

  bool subscribed_ = false;

  bool lookValid_ = false;        // look_ faces lookTarget_
  bool lookLocal_ = false;        // look_ is in local values
  Vector3 lookTarget_;
  Quaternion look_;
  YawTurn turn_;
};

}  // namespace evac
