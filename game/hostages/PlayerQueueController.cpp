/*
 * While enabled, listens for onPlayerHitChopperField and then switches each queued hostage to its
 * GoToHeliState before dropping the list. SpotFor turns a place in the line into a transform to
 * follow and changes nothing.
 */
#include "game/hostages/PlayerQueueController.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"
#include "game/core/Events.h"
#include "game/hostages/HostageStateMachine.h"
#include "game/hostages/HostageStates.h"

namespace evac {

void PlayerQueueController::OnEnable() {
  Events::onPlayerHitChopperField.Subscribe(this, &PlayerQueueController::MakeAllAIGoToHeli);
}

void PlayerQueueController::OnDisable() {
  Events::onPlayerHitChopperField.Unsubscribe(this, &PlayerQueueController::MakeAllAIGoToHeli);
}

void PlayerQueueController::MakeAllAIGoToHeli() {
  for (const Ref<HostageStateMachine>& hostage : hostages) hostage->SwitchHostageState(*hostage->GoToHeliState);
  // A new list, not a cleared one: hostages freed from now on start a new line from spot 0.
  hostages = std::vector<Ref<HostageStateMachine>>();
}

Ref<Transform> PlayerQueueController::SpotFor(size_t index) const {
  // Checked first because size() - 1 is unsigned: with no spots it would wrap to a huge index.
  // With 3 spots, index 1 gives spot 1, while 3 or 7 gives spot 2.
  if (queueSpots.empty()) return {};
  return queueSpots[index < queueSpots.size() ? index : queueSpots.size() - 1];
}

void PlayerQueueController::Reflect(TypeBuilder<PlayerQueueController>& t) {
  t.Field("hostages", &PlayerQueueController::hostages).State();
  t.Field("queueSpots", &PlayerQueueController::queueSpots);
  t.Method("MakeAllAIGoToHeli", &PlayerQueueController::MakeAllAIGoToHeli);
}

}  // namespace evac
