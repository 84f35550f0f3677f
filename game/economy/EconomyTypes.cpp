#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PlayerInteractions.h"
#include "game/economy/PlayerMoneyPositioner.h"
#include "game/economy/UpgradeElement.h"
#include "game/economy/UpgradePanels.h"
#include "game/economy/UpgradeSystem.h"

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
}

}  // namespace evac
