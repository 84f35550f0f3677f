/*
 * Turns physics trigger entries into tutorial events. Each OnTriggerEnter hands its collider and
 * its own event to one shared helper, which filters and raises. Subscribers such as
 * UpgradeTutorial advance their steps from there.
 */
#include "game/tutorials/TutorialTriggers.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"

namespace evac {

namespace {
// Keeps no memory of earlier entries, so a subscriber must tolerate being called again when the
// player re-enters.
void RaiseOnPlayer(const Collider& other, const WorldEvent<>& reached) {
  if (other.CompareTag(Tags::kPlayer) && reached.HasSubscribers()) reached.Raise();
}
}  // namespace

void InitialPositionerInteractors::OnTriggerEnter(Collider& other) {
  RaiseOnPlayer(other, Events::onPlayerReachedInitialTutorialPos1);
}
void InitialPositionerInteractors::Reflect(TypeBuilder<InitialPositionerInteractors>&) {}

void TutorialChopperInteractor::OnTriggerEnter(Collider& other) {
  RaiseOnPlayer(other, Events::onPlayerReachedChopperTutorialPos);
}
void TutorialChopperInteractor::Reflect(TypeBuilder<TutorialChopperInteractor>&) {}

void UpgradeTutorialInteractor::OnTriggerEnter(Collider& other) {
  RaiseOnPlayer(other, Events::onPlayerReachedUpgradeFieldForTutorial);
}
void UpgradeTutorialInteractor::Reflect(TypeBuilder<UpgradeTutorialInteractor>&) {}

}  // namespace evac
