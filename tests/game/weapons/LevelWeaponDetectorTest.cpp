#include "game/weapons/LevelWeaponDetector.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/core/UIManager.h"
#include "game/weapons/LevelWeapon.h"

namespace evac {
namespace {

// Levels without a UIManager: 0 and 1 the pistol, 2 the shotgun, 3 no gun at all.
constexpr const char* kBuild = "tests/assets/weapons/levels_build.json";
constexpr int kPistol = 0, kPistolAgain = 1, kShotgun = 2, kNoGun = 3;

const std::vector<std::string> kPistolKeys{"Pistol_Damage", "Pistol_Fire_Rate", "Pistol_Range"};
const std::vector<std::string> kShotgunKeys{"Shotgun_Damage", "Shotgun_Fire_Rate", "Shotgun_Range"};

class LevelWeaponDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = kBuild});
    keeper = world->CreateGameObject("Keeper")->AddComponent<LevelWeaponDetector>();
    for (const auto* keys : {&kPistolKeys, &kShotgunKeys})
      for (const std::string& key : *keys) PlayerPrefs::SetInt(key, 3);
    PlayerPrefs::SetInt("Player_Speed", 4);
  }

  // Loads a level and returns its gun before the gun's first frame has run its course.
  LevelWeapon* Play(int index) {
    world->LoadScene(index);
    world->RunFrame(1.0 / 60);
    GameObject* holder = GameObject::FindWithTag("LevelWeapon");
    return holder ? holder->GetComponent<LevelWeapon>() : nullptr;
  }

  static std::vector<bool> Present(const std::vector<std::string>& keys) {
    std::vector<bool> out;
    for (const std::string& key : keys) out.push_back(PlayerPrefs::HasKey(key));
    return out;
  }

  std::unique_ptr<World> world;
  LevelWeaponDetector* keeper = nullptr;
};

const std::vector<bool> kAll{true, true, true}, kNone{false, false, false};

TEST_F(LevelWeaponDetectorTest, FirstLevelOpensThePanelAndErasesNothing) {
  LevelWeapon* gun = Play(kPistol);
  ASSERT_NE(gun, nullptr);
  EXPECT_TRUE(gun->isUIEnabled);
  EXPECT_EQ(keeper->_currentWeaponTags, kPistolKeys);
  EXPECT_TRUE(keeper->_previousWeaponTags.empty());
  EXPECT_EQ(Present(kPistolKeys), kAll);
  EXPECT_EQ(Present(kShotgunKeys), kAll);
}

TEST_F(LevelWeaponDetectorTest, SameGunKeepsItsUpgradesAndKeepsThePanelShut) {
  Play(kPistol);
  UIManager::SaveLevelWeapon();
  LevelWeapon* gun = Play(kPistolAgain);
  EXPECT_FALSE(gun->isUIEnabled);
  EXPECT_EQ(keeper->_previousWeaponTags, kPistolKeys);
  EXPECT_EQ(Present(kPistolKeys), kAll);
  EXPECT_EQ(PlayerPrefs::GetInt("Pistol_Damage"), 3);
}

TEST_F(LevelWeaponDetectorTest, AnotherGunErasesOnlyThePreviousGunsKeys) {
  Play(kPistol);
  UIManager::SaveLevelWeapon();
  LevelWeapon* gun = Play(kShotgun);
  EXPECT_TRUE(gun->isUIEnabled);
  EXPECT_EQ(Present(kPistolKeys), kNone);
  EXPECT_EQ(Present(kShotgunKeys), kAll);
  EXPECT_TRUE(PlayerPrefs::HasKey("Player_Speed"));

  // Back to the pistol: the shotgun's levels go too, and the pistol starts over (missing keys).
  UIManager::SaveLevelWeapon();
  gun = Play(kPistol);
  EXPECT_TRUE(gun->isUIEnabled);
  EXPECT_EQ(Present(kShotgunKeys), kNone);
  EXPECT_EQ(Present(kPistolKeys), kNone);
}

TEST_F(LevelWeaponDetectorTest, UnsavedLevelChangeComparesWithTheKeysSavedLast) {
  // A level change without a save (the debug menu) keeps the old memory: the shotgun level is
  // still judged against the pistol saved before it, even after a pistol-free detour.
  Play(kPistol);
  UIManager::SaveLevelWeapon();
  Play(kShotgun);
  EXPECT_EQ(Present(kPistolKeys), kNone);
  PlayerPrefs::SetInt("Pistol_Damage", 2);
  EXPECT_EQ(Play(kNoGun), nullptr);
  EXPECT_EQ(keeper->_currentWeaponTags, kShotgunKeys);  // a level without a gun changes nothing
  EXPECT_EQ(keeper->_previousWeaponTags, kPistolKeys);
  Play(kPistolAgain);
  EXPECT_TRUE(PlayerPrefs::HasKey("Pistol_Damage"));  // same kind as the saved pistol
}

TEST_F(LevelWeaponDetectorTest, OneKeeperSurvivesLoadsAndLaterCopiesRemoveThemselves) {
  EXPECT_EQ(LevelWeaponDetector::Instance.Get(), keeper);
  GameObject* copyObject = world->CreateGameObject("Copy");
  copyObject->AddComponent<LevelWeaponDetector>();
  Play(kPistol);
  UIManager::SaveLevelWeapon();
  Play(kPistolAgain);
  EXPECT_EQ(LevelWeaponDetector::Instance.Get(), keeper);
  EXPECT_EQ(GameObject::Find("Copy"), nullptr);
  EXPECT_EQ(keeper->_previousWeaponTags, kPistolKeys);  // the memory crossed two loads
}

TEST_F(LevelWeaponDetectorTest, TheSavedGunIsReadBackByTheNextRunsKeeper) {
  Play(kShotgun);
  UIManager::SaveLevelWeapon();
  EXPECT_EQ(PlayerPrefs::GetInt(LevelWeaponDetector::kPreviousWeaponKey), 131415);
  // A new run: a fresh world whose keeper only has the preferences to go by.
  world.reset();
  world = std::make_unique<World>(World::Config{.buildFile = kBuild});
  PlayerPrefs::SetInt(LevelWeaponDetector::kPreviousWeaponKey, 131415);
  keeper = world->CreateGameObject("Keeper")->AddComponent<LevelWeaponDetector>();
  EXPECT_EQ(keeper->_previousWeaponTags, kShotgunKeys);
  Play(kPistol);
  EXPECT_EQ(Present(kShotgunKeys), kNone);
}

TEST(LevelWeaponDetectorMemory, KeyListsAndTheirSavedForm) {
  struct Case {
    std::vector<std::string> tags;
    std::optional<int> saved;
  };
  for (const Case& c : {Case{{"Pistol_Damage", "Pistol_Fire_Rate", "Pistol_Range"}, 70809},
                        Case{{"Drone_Damage"}, 1}, Case{{"Ar2_Range", "Drone_Damage"}, 2101},
                        Case{{}, std::nullopt}, Case{{"Pistol_Damage", "Sword_Sharpness"}, std::nullopt},
                        Case{{"Uzi_Range", "Uzi_Range", "Uzi_Range", "Uzi_Range", "Uzi_Range"}, std::nullopt}}) {
    SCOPED_TRACE(c.tags.size());
    EXPECT_EQ(LevelWeaponDetector::EncodeTags(c.tags), c.saved);
    if (c.saved) {
      EXPECT_EQ(LevelWeaponDetector::DecodeTags(*c.saved), c.tags);
    }
  }
  // Values that name no list of upgrade keys are no memory at all.
  for (const int broken : {0, -70809, 22, 700, 2299})
    EXPECT_TRUE(LevelWeaponDetector::DecodeTags(broken).empty()) << broken;
}

}  // namespace
}  // namespace evac
