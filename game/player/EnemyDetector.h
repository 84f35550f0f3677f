// Recruits chasers: every frame, zombies within detectionRadius that belong to the phase the
// character is in are switched to chasing, up to maximumNumberOfChasers at a time. Its list is
// also the list of targets the character fires at.
//
// The sphere query over the collision world gives the answer; it runs only when it can find
// someone new. A trigger sphere of the detector's own (DetectionRange), wider than
// detectionRadius by the room the character may move between a physics step and this Update,
// follows the character, and the step's enter and exit events keep the list of zombie bodies
// inside it. While none of them belongs to a zombie of the character's phase that is not listed
// yet, the query would recruit nobody and is left out. Where the sphere cannot tell (no step
// since it was placed, since the detector came on or since a zombie woke; a character that
// moved further than the room; layers that do not meet), the query runs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Collider;
class EnemyStateMachine;
class GameObject;
class Phase;
class PlayerInteractions;
class SphereCollider;

class EnemyDetector : public Behaviour {
 public:
  // [Units: m] How far the character may move between the last physics step and a pass while
  // the sphere's contacts still cover the query; a pass that finds it further queries regardless.
  static constexpr float kCharacterRoom = 0.3f;
  // [Units: m] The step's shape tests and the query's agree to far less than this.
  static constexpr float kSlack = 1e-3f;
  // The layer of the detector's sphere (assets/project.json): it meets the zombies' layer only.
  static constexpr const char* kRangeLayer = "EnemyDetection";

  int maximumNumberOfChasers = 3;  // [Limit: >= 0]
  std::vector<Ref<EnemyStateMachine>> chasingZombies;
  float detectionRadius = 10;  // [Units: m] [Limit: >= 0]
  LayerMask enemyLayer;
  Ref<PlayerInteractions> _playerInteractions;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;

  // A zombie that may chase this detector's character counts itself in when it wakes.
  void ExpectZombie();
  size_t expectedZombies() const noexcept { return expectedZombies_; }
  // Such a zombie came on: its bodies are in the queries at once, in the sphere's contacts only
  // after the next physics step.
  void ZombieWoke() noexcept { unsureStep_ = steps_; }

  // The sphere's events (DetectionRange).
  void RangeEntered(Collider& body);
  void RangeLeft(Collider& body);
  // Zombie bodies inside the sphere after the last step, for tests.
  size_t bodiesInRange() const noexcept { return inRange_.size(); }
  // Sphere queries run, for tests.
  uint64_t queries() const noexcept { return queries_; }

  void OnZombieKilled(EnemyStateMachine* enemyStateMachine);
  void ResetPhase();

  static void Reflect(TypeBuilder<EnemyDetector>& t);

 private:
  struct InRange {
    Ref<Collider> body;
    Ref<EnemyStateMachine> zombie;
  };

  // Whether this pass's query may recruit anyone.
  bool NeedsQuery(uint32_t pass, Vector3 center, const Collider* characterPhase) const;
  float RangeRadius() const noexcept { return detectionRadius + kCharacterRoom + kSlack; }
  void MakeRange();
  // The zombie's phase has the volume the character last stood in.
  static bool InPhase(const Phase& phase, const Collider* characterPhase);

  std::vector<Collider*> hits_;  // reused every frame
  std::vector<InRange> inRange_;
  // Counts the passes that mark the listed zombies (EnemyStateMachine::chaserMark), so a zombie
  // met on several of its colliders, or already chasing, is told by a compare.
  uint32_t pass_ = 0;
  size_t expectedZombies_ = 0;

  // Only the detector the zombies find (on the object tagged Player) hears them wake.
  bool heard_ = false;
  Ref<GameObject> range_;  // the DetectionRange's object
  Ref<SphereCollider> sphere_;
  Vector3 rangeAt_;          // [Units: m] where the last step found the sphere
  uint32_t steps_ = 0;       // physics steps taken while on (counted in FixedUpdate)
  uint32_t unsureStep_ = 0;  // up to this step the sphere's contacts may miss a body
  uint64_t queries_ = 0;
};

}  // namespace evac
