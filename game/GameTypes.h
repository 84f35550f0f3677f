// Registers every game component type in the reflection table. Idempotent.
#pragma once

namespace evac {

void RegisterGameTypes();

// One per folder, each in that folder's <Folder>Types.cpp; called only by RegisterGameTypes.
void RegisterCoreTypes();
void RegisterPlayerTypes();
void RegisterEnemyTypes();
void RegisterWeaponTypes();
void RegisterEconomyTypes();
void RegisterHostageTypes();
void RegisterTutorialTypes();
void RegisterRewardsTypes();

}  // namespace evac
