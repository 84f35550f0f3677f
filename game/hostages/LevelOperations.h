// The level's rescue referee: counts the level's hostages (those under it, active when the
// level is created), shows the counter "n/N" with whichever count changed last, and when the
// last hostage has boarded sends the helicopter off and completes the level, once. It also
// exposes the level's cages, which dropped money keeps out of. One live instance; a second
// one removes its own object.
#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class ChopperController;
class GameObject;
class HostageStateMachine;
class PlayerQueueController;
class Text;

class LevelOperations : public Behaviour {
 public:
  static constexpr float kLiftOffDelay = 1.0f;    // [Units: s] from the last boarding to lift-off
  static constexpr float kCompleteDelay = 3.0f;   // [Units: s] from lift-off to the level's end

  // The live level referee; empty when the level has none.
  static inline Ref<LevelOperations> Instance;

  std::vector<Ref<HostageStateMachine>> hostageStateMachines;  // active hostages below this object
  Ref<PlayerQueueController> _playerQueueController;          // on the object tagged "Player"
  // Every object tagged "Cage"; each carries a box collider whose world box money never lands in.
  std::vector<Ref<GameObject>> cages;
  int hostageCount = 0;
  int savedHostageCount = 0;
  int unCagedHostages = 0;
  Ref<Text> countText;                     // authored; the hostage counter
  Ref<ChopperController> _chopperController;  // authored; the level's helicopter
  bool endingStarted = false;              // the ending runs at most once per level

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Handler of onCageUnlocked.
  void OnCageUnlocked();
  // Handler of onHostageSaved.
  void OnHostageSaved(HostageStateMachine* hostageStateMachine);
  // Handler of onPlayerHitChopperField, for a level without hostages: reaching the
  // helicopter is then the whole rescue.
  void OnChopperFieldWithoutHostages();
  // Starts the ending routine unless it already ran in this level.
  void StartEnding();
  Routine StartEndingOperations();

  static void Reflect(TypeBuilder<LevelOperations>& t);

 private:
  bool IsLive() const { return Instance.Get() == this; }
  void ShowCount(int count);
};

}  // namespace evac
