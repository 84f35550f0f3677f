/*
 * Registers the tutorial components with the reflection system, each under a string name and with
 * Behaviour as its base type. The step triggers are registered beside the guides that listen for
 * their events. TutorialText has no entry because it is a free function, not a component.
 */
#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/tutorials/ChopperTutorial.h"
#include "game/tutorials/CursorFollower.h"
#include "game/tutorials/DroneTutorial.h"
#include "game/tutorials/HealthTutorial.h"
#include "game/tutorials/HostageTutorial.h"
#include "game/tutorials/InitialTutorial.h"
#include "game/tutorials/LinePositions.h"
#include "game/tutorials/TutorialMenuHider.h"
#include "game/tutorials/TutorialTriggers.h"
#include "game/tutorials/UpgradeTutorial.h"

namespace evac {

void RegisterTutorialTypes() {
  // The name is a separate literal, so renaming the class does not change it; keep the two in step
  // by hand.
  RegisterComponent<LinePositions, Behaviour>("LinePositions");
  RegisterComponent<TutorialMenuHider, Behaviour>("TutorialMenuHider");
  // level 1
  RegisterComponent<InitialTutorial, Behaviour>("InitialTutorial");
  RegisterComponent<HostageTutorial, Behaviour>("HostageTutorial");
  RegisterComponent<ChopperTutorial, Behaviour>("ChopperTutorial");
  // level 2
  RegisterComponent<HealthTutorial, Behaviour>("HealthTutorial");
  RegisterComponent<UpgradeTutorial, Behaviour>("UpgradeTutorial");
  // level 6
  RegisterComponent<DroneTutorial, Behaviour>("DroneTutorial");
  // step triggers
  RegisterComponent<InitialPositionerInteractors, Behaviour>("InitialPositionerInteractors");
  RegisterComponent<TutorialChopperInteractor, Behaviour>("TutorialChopperInteractor");
  RegisterComponent<UpgradeTutorialInteractor, Behaviour>("UpgradeTutorialInteractor");
  // Comes from its own header, not from TutorialTriggers.h like the three above.
  RegisterComponent<CursorFollower, Behaviour>("CursorFollower");
}

}  // namespace evac
