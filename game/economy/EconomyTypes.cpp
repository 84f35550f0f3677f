#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/economy/UpgradeElement.h"
#include "game/economy/UpgradeSystem.h"

namespace evac {

void RegisterEconomyTypes() {
  // upgrades
  RegisterStruct<UpgradeElement>("UpgradeElement");
  RegisterComponent<UpgradeSystem, Behaviour>("UpgradeSystem");
}

}  // namespace evac
