// Recruits chasers: every frame, zombies within detectionRadius that belong to the phase the
// character is in are switched to chasing, up to maximumNumberOfChasers at a time. Its list is
// also the list of targets the character fires at.
//
// The sphere query over the collision world gives the answer; the zombies only tell when it
// cannot find anyone new, so most frames go without it. Every zombie that wakes with this
// character's detector reports each frame, through the Beacon they share, whether it stands
// near enough to be met at the next pass. At the pass the few that did are tested against the
// sphere where the last physics step put their bodies (where the query would see them); if none
// is met, and none is a listed chaser's only, the query is left out. A zombie not yet running,
// or switched off with its bodies still there, keeps the query running every frame.
#pragma once

#include <cstdint>
#include <memory>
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
class Phase;
class PlayerInteractions;

class EnemyDetector : public Behaviour {
 public:
  // [Units: m/s] Faster than a zombie ever moves (they run at most 8): the room a report leaves
  // for the zombie's own move before the next pass reads it.
  static constexpr float kMaxZombieSpeed = 25;
  // [Units: m] The least room left for the character's move between passes; a pass that finds
  // it moved further queries regardless.
  static constexpr float kCharacterRoom = 0.5f;
  // [Units: m/s] Beyond that, the room grows with the frame time at this speed.
  static constexpr float kMaxCharacterSpeed = 15;
  // [Units: m] Our box distance and the collision world's agree to far less than this.
  static constexpr float kSlack = 1e-3f;

  // What the detector and its zombies share each frame. Held by both, so a zombie's report needs
  // no handle lookup and stays safe when the detector goes first.
  struct Beacon {
    Vector3 center;     // [Units: m] where the character stood at the last pass
    float nearSq = -1;  // [Units: m^2] zombies this close to center report themselves
    uint32_t pass = 0;  // the detector's pass; listed chasers carry it in their chaserMark
    uint32_t steps = 0;  // physics steps taken (counted in the detector's FixedUpdate)
    ObjectId detector;
    uint32_t layers = 0;  // the detector's enemyLayer
    size_t silent = 0;    // awake zombies not reporting
    bool overflow = false;  // more reports than near has room for: the next pass queries
    std::vector<Ref<EnemyStateMachine>> near;  // reported since the last pass
  };
  const std::shared_ptr<Beacon>& beacon();

  int maximumNumberOfChasers = 3;  // [Limit: >= 0]
  std::vector<Ref<EnemyStateMachine>> chasingZombies;
  float detectionRadius = 10;  // [Units: m] [Limit: >= 0]
  LayerMask enemyLayer;
  Ref<PlayerInteractions> _playerInteractions;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;

  // A zombie that may chase this detector's character counts itself in when it wakes.
  void ExpectZombie();
  size_t expectedZombies() const noexcept { return expectedZombies_; }

  // [Units: m] The farthest any of a zombie's bodies on enemyLayer reaches from its origin.
  void NoteZombieReach(float reach) noexcept;
  // Sphere queries run, for tests.
  uint64_t queries() const noexcept { return queries_; }

  void OnZombieKilled(EnemyStateMachine* enemyStateMachine);
  void ResetPhase();

  static void Reflect(TypeBuilder<EnemyDetector>& t);

 private:
  // Whether this pass must query; takes the reports in and publishes the next pass's centre.
  bool NeedsQuery(uint32_t pass, Vector3 center, const Collider* characterPhase);
  // The zombie's phase has the volume the character last stood in.
  static bool InPhase(const Phase& phase, const Collider* characterPhase);

  std::vector<Collider*> hits_;  // reused every frame
  // Counts the passes that mark the listed zombies (EnemyStateMachine::chaserMark), so a zombie
  // met on several of its colliders, or already chasing, is told by a compare.
  uint32_t pass_ = 0;
  size_t expectedZombies_ = 0;

  std::shared_ptr<Beacon> beacon_;
  // Only the detector the zombies find (on the object tagged Player) hears them all.
  bool heard_ = false;
  float zombieReach_ = 0;     // [Units: m] largest NoteZombieReach
  float characterRoom_ = 0;   // [Units: m] what the last pass allowed the character to move
  uint32_t forcedUntil_ = 0;  // passes up to this one query whatever the reports say
  uint64_t queries_ = 0;
};

}  // namespace evac
