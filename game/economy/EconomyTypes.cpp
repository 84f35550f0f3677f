/*
 * Registers the economy's upgrade struct and its components with the reflection system, each under
 * a string equal to its class name.
 */
#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/economy/DronePurchasingSystem.h"
#include "game/economy/DroneStateMachine.h"
#include "game/economy/DroneWingRotater.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PetPurchasingSystem.h"
#include "game/economy/PetStateMachine.h"
#include "game/economy/PlayerInteractions.h"
#include "game/economy/PlayerMoneyPositioner.h"
#include "game/economy/UpgradeElement.h"
#include "game/economy/UpgradePanels.h"
#include "game/economy/UpgradeSystem.h"

namespace evac {

// A new economy component needs its header included above and its own line here. UpgradeElement
// goes through RegisterStruct, as it is plain data and not a component with a base.
void RegisterEconomyTypes() {
  // upgrades
  RegisterStruct<UpgradeElement>("UpgradeElement");
  RegisterComponent<UpgradeSystem, Behaviour>("UpgradeSystem");
  RegisterComponent<UpgradePanels, Behaviour>("UpgradePanels");
  // money and zones
  RegisterComponent<MoneyController, Behaviour>("MoneyController");
  RegisterComponent<PlayerMoneyPositioner, Behaviour>("PlayerMoneyPositioner");
  RegisterComponent<PlayerInteractions, Behaviour>("PlayerInteractions");
  // companions
  RegisterComponent<DroneStateMachine, Behaviour>("DroneStateMachine");
  // Behaviour is the only base named, although the class also implements IPurchasable; the same
  // goes for DroneStateMachine and its IGunUser.
  RegisterComponent<DronePurchasingSystem, Behaviour>("DronePurchasingSystem");
  RegisterComponent<DroneWingRotater, Behaviour>("DroneWingRotater");
  RegisterComponent<PetStateMachine, Behaviour>("PetStateMachine");
  RegisterComponent<PetPurchasingSystem, Behaviour>("PetPurchasingSystem");
}

}  // namespace evac
