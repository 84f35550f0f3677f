#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PlayerInteractions.h"
#include "game/economy/PlayerMoneyPositioner.h"
#include "game/economy/UpgradeElement.h"
#include "game/economy/UpgradePanels.h"
#include "game/economy/UpgradeSystem.h"
#include "game/hostages/DoorController.h"
#include "game/hostages/LevelOperations.h"

namespace evac {

void RegisterEconomyTypes() {
  // upgrades
  RegisterStruct<UpgradeElement>("UpgradeElement");
  RegisterComponent<UpgradeSystem, Behaviour>("UpgradeSystem");
  RegisterComponent<UpgradePanels, Behaviour>("UpgradePanels");
  // money and zones
  RegisterComponent<MoneyController, Behaviour>("MoneyController");
  RegisterComponent<PlayerMoneyPositioner, Behaviour>("PlayerMoneyPositioner");
  RegisterComponent<PlayerInteractions, Behaviour>("PlayerInteractions");
  // the hostage folder's pieces the money and the zones need; registered here until the
  // rescue work brings its own registration
  RegisterComponent<DoorController, Behaviour>("DoorController");
  RegisterComponent<LevelOperations, Behaviour>("LevelOperations");
}

}  // namespace evac
