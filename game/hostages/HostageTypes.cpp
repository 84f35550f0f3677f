/*
 * Registers the hostage folder's components with the reflection system, each under its own class
 * name and with Behaviour as its base. The individual hostage states are not listed, because they
 * are plain objects that HostageStateMachine creates and owns rather than components.
 */
#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/hostages/CageController.h"
#include "game/hostages/ChopperController.h"
#include "game/hostages/ChopperRotater.h"
#include "game/hostages/DoorController.h"
#include "game/hostages/HostageStateMachine.h"
#include "game/hostages/LevelOperations.h"
#include "game/hostages/PlayerQueueController.h"

namespace evac {

void RegisterHostageTypes() {
  RegisterComponent<HostageStateMachine, Behaviour>("HostageStateMachine");
  RegisterComponent<PlayerQueueController, Behaviour>("PlayerQueueController");
  RegisterComponent<CageController, Behaviour>("CageController");
  RegisterComponent<DoorController, Behaviour>("DoorController");
  RegisterComponent<LevelOperations, Behaviour>("LevelOperations");
  RegisterComponent<ChopperController, Behaviour>("ChopperController");
  RegisterComponent<ChopperRotater, Behaviour>("ChopperRotater");
}

}  // namespace evac
