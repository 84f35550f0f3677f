/*
 * Follows the rescue through events and ends the level. Awake fixes the total number of hostages,
 * the cage and boarding events raise their own counts and refresh the text, and the ending starts
 * when the saved count reaches the total. A level with no hostages ends through the chopper field
 * event instead. Both ways meet in StartEnding, whose flag lets the routine start once.
 */
#include "game/hostages/LevelOperations.h"

#include <string>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/core/UIManager.h"
#include "game/hostages/ChopperController.h"
#include "game/hostages/HostageStateMachine.h"
#include "game/hostages/PlayerQueueController.h"

namespace evac {

void LevelOperations::Awake() {
  if (Instance) {
    World::Current().Destroy(&gameObject());
  } else {
    Instance = this;
  }
  _playerQueueController = Deref(GameObject::FindWithTag(Tags::kPlayer)).GetComponent<PlayerQueueController>();
  hostageStateMachines.clear();
  for (HostageStateMachine* hostage : GetComponentsInChildren<HostageStateMachine>()) hostageStateMachines.push_back(hostage);
  cages.clear();
  for (GameObject* cage : GameObject::FindGameObjectsWithTag(Tags::kCage)) cages.push_back(cage);
  // The total is taken once here, so hostages that become active later do not raise it.
  hostageCount = static_cast<int>(hostageStateMachines.size());
}

void LevelOperations::OnEnable() {
  Events::onCageUnlocked.Subscribe(this, &LevelOperations::OnCageUnlocked);
  Events::onHostageSaved.Subscribe(this, &LevelOperations::OnHostageSaved);
  Events::onPlayerHitChopperField.Subscribe(this, &LevelOperations::OnChopperFieldWithoutHostages);
}

// Needs the total from Awake: with three hostages the text starts as "0/3".
void LevelOperations::Start() { ShowCount(0); }

void LevelOperations::OnDisable() {
  Events::onCageUnlocked.Unsubscribe(this, &LevelOperations::OnCageUnlocked);
  Events::onHostageSaved.Unsubscribe(this, &LevelOperations::OnHostageSaved);
  Events::onPlayerHitChopperField.Unsubscribe(this, &LevelOperations::OnChopperFieldWithoutHostages);
}

void LevelOperations::OnDestroy() {
  // A duplicate being removed must not clear the reference to the live instance.
  if (IsLive()) Instance = nullptr;
}

void LevelOperations::OnCageUnlocked() {
  unCagedHostages += 1;
  ShowCount(unCagedHostages);
}

void LevelOperations::OnHostageSaved(HostageStateMachine*) {
  savedHostageCount += 1;
  // Both counts share one text, so after three unlocks show "3/3" the first boarding brings it
  // back to "1/3".
  ShowCount(savedHostageCount);
  if (savedHostageCount == hostageCount) StartEnding();
}

void LevelOperations::OnChopperFieldWithoutHostages() {
  // No hostage can ever board such a level, so without this it could never be won.
  if (hostageCount == 0) StartEnding();
}

void LevelOperations::StartEnding() {
  // The chopper field event can arrive again after the ending has begun, and a second routine
  // would repeat the lift-off and the completion.
  if (endingStarted) return;
  endingStarted = true;
  StartCoroutine(StartEndingOperations());
}

Routine LevelOperations::StartEndingOperations() {
  co_await WaitForSeconds(kLiftOffDelay);
  _chopperController->GoOutFromScene();
  // The wait runs from the call to GoOutFromScene and does not depend on the flight being
  // finished, so the level completes 4 s after the routine starts.
  co_await WaitForSeconds(kCompleteDelay);
  UIManager::Instance->LevelCompleted();
}

void LevelOperations::ShowCount(int count) {
  countText->text = std::to_string(count) + "/" + std::to_string(hostageCount);
}

void LevelOperations::Reflect(TypeBuilder<LevelOperations>& t) {
  t.Field("hostageStateMachines", &LevelOperations::hostageStateMachines).State();
  t.Field("_playerQueueController", &LevelOperations::_playerQueueController).State();
  t.Field("cages", &LevelOperations::cages).State();
  t.Field("hostageCount", &LevelOperations::hostageCount).State();
  t.Field("savedHostageCount", &LevelOperations::savedHostageCount).State();
  t.Field("unCagedHostages", &LevelOperations::unCagedHostages).State();
  t.Field("countText", &LevelOperations::countText);
  t.Field("_chopperController", &LevelOperations::_chopperController);
  t.Field("endingStarted", &LevelOperations::endingStarted).State();
  // The reflected name leads to StartEnding rather than the routine, so a call by name also passes
  // the endingStarted check.
  t.Method("StartEndingOperations", &LevelOperations::StartEnding);
}

}  // namespace evac
