// The game's shared vocabulary: animator layer indices, upgrade keys (the upgrade system's
// lookup keys and the preference keys their levels are saved under) and object tags, so no
// string is spelled twice. Every tag in Tags is listed in assets/project.json.
#pragma once

#include <array>
#include <string_view>

namespace evac {

struct ProjectTags {
  // Character animator layers; the base layer is 0 and has no constant.
  static constexpr int ANIMATOR_SWORD_TOP = 1;
  static constexpr int ANIMATOR_SWORD_BOTTOM = 2;
  static constexpr int ANIMATOR_FULL_BODY = 3;
  static constexpr int ANIMATOR_GUN_TOP = 4;
  static constexpr int ANIMATOR_GUN_BOTTOM = 5;

  static constexpr const char* DRONE_DAMAGE = "Drone_Damage";
  static constexpr const char* DRONE_RANGE = "Drone_Range";
  static constexpr const char* DRONE_FIRE_RATE = "Drone_Fire_Rate";
  static constexpr const char* PLAYER_SPEED = "Player_Speed";
  static constexpr const char* PLAYER_HEALTH = "Player_Health";
  static constexpr const char* PLAYER_INCOME = "Player_Income";
  // Guns read their keys from authored lists (damage, fire rate, range); these name the values.
  static constexpr const char* PISTOL_DAMAGE = "Pistol_Damage";
  static constexpr const char* PISTOL_FIRE_RATE = "Pistol_Fire_Rate";
  static constexpr const char* PISTOL_RANGE = "Pistol_Range";
  static constexpr const char* UZI_DAMAGE = "Uzi_Damage";
  static constexpr const char* UZI_FIRE_RATE = "Uzi_Fire_Rate";
  static constexpr const char* UZI_RANGE = "Uzi_Range";
  static constexpr const char* SHOTGUN_DAMAGE = "Shotgun_Damage";
  static constexpr const char* SHOTGUN_FIRE_RATE = "Shotgun_Fire_Rate";
  static constexpr const char* SHOTGUN_RANGE = "Shotgun_Range";
  static constexpr const char* AR_DAMAGE = "Ar_Damage";
  static constexpr const char* AR_FIRE_RATE = "Ar_Fire_Rate";
  static constexpr const char* AR_RANGE = "Ar_Range";
  static constexpr const char* AR2_DAMAGE = "Ar2_Damage";
  static constexpr const char* AR2_FIRE_RATE = "Ar2_Fire_Rate";
  static constexpr const char* AR2_RANGE = "Ar2_Range";

  // All 21 upgrade keys, for code that walks every upgrade (saving, deleting on carry-over).
  static constexpr std::array<const char*, 21> kUpgradeKeys = {
      DRONE_DAMAGE,      DRONE_RANGE,     DRONE_FIRE_RATE,  PLAYER_SPEED,      PLAYER_HEALTH,
      PLAYER_INCOME,     PISTOL_DAMAGE,   PISTOL_FIRE_RATE, PISTOL_RANGE,      UZI_DAMAGE,
      UZI_FIRE_RATE,     UZI_RANGE,       SHOTGUN_DAMAGE,   SHOTGUN_FIRE_RATE, SHOTGUN_RANGE,
      AR_DAMAGE,         AR_FIRE_RATE,    AR_RANGE,         AR2_DAMAGE,        AR2_FIRE_RATE,
      AR2_RANGE};
};

// Object tags, compared on trigger contact and searched with FindWithTag.
struct Tags {
  static constexpr const char* kPlayer = "Player";                // the character's root
  static constexpr const char* kZombie = "Zombie";                // a zombie's hit volume
  static constexpr const char* kConi = "Coni";                    // the melee cone volume
  static constexpr const char* kSafeArea = "SafeArea";
  static constexpr const char* kPhaseCollider = "PhaseCollider";  // ground volumes of a phase
  static constexpr const char* kUpgrade = "Upgrade";
  static constexpr const char* kDroneUpgrade = "DroneUpgrade";
  static constexpr const char* kPet = "Pet";                      // the pet purchase station
  static constexpr const char* kDrone = "Drone";                  // the drone purchase station
  static constexpr const char* kPetModel = "PetModel";            // the pet itself
  static constexpr const char* kDoor = "Door";
  static constexpr const char* kChopper = "Chopper";              // the helicopter's boarding volume
  static constexpr const char* kCage = "Cage";
  static constexpr const char* kBorder = "Border";
  static constexpr const char* kFogClearer = "FogClearer";
  static constexpr const char* kLevelWeapon = "LevelWeapon";

  static constexpr std::array<const char*, 16> kAll = {
      kPlayer, kZombie, kConi,    kSafeArea, kPhaseCollider, kUpgrade, kDroneUpgrade, kPet,
      kDrone,  kPetModel, kDoor, kChopper,  kCage,          kBorder,  kFogClearer,   kLevelWeapon};
};

}  // namespace evac
