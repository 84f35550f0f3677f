#include "game/economy/UpgradeSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scenario/Selector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/Events.h"
#include "game/core/UIManager.h"

namespace evac {
namespace {

// Four elements: Player_Speed (10 + 2.5/level) and Player_Health (10 + 3.5/level) call
// OnPlayerUpgraded, Pistol_Damage (20 + 5) OnWeaponsUpgraded, Drone_Range (30 + 10) OnDroneUpgraded.
constexpr const char* kBuild = "tests/assets/upgrade/build.json";

std::unique_ptr<World> MakeWorld() {
  RegisterGameTypes();
  return std::make_unique<World>(World::Config{.buildFile = kBuild});
}

// The scene's own UIManager reloads scene 0 on its first frame; two more frames settle it.
void Boot(World& world) {
  world.LoadScene(0);
  for (int i = 0; i < 3; ++i) world.RunFrame(1.0 / 60);
}

// A consumer: records the level it reads back each time its group event arrives.
struct LevelReader {
  std::string key;
  std::vector<int> seen;
  void On() {
    UpgradeElement* element = UpgradeSystem::Instance->GetUpgradeValue(key);
    seen.push_back(element ? element->value : -1);
  }
};

struct Subscriptions {
  LevelReader speed{"Player_Speed"}, pistol{"Pistol_Damage"}, drone{"Drone_Range"};
  Subscriptions() {
    Events::onPlayerUpgraded.Subscribe(&speed, &LevelReader::On);
    Events::onWeaponsUpgraded.Subscribe(&pistol, &LevelReader::On);
    Events::onDroneUpgraded.Subscribe(&drone, &LevelReader::On);
  }
  ~Subscriptions() {
    Events::onPlayerUpgraded.Unsubscribe(&speed, &LevelReader::On);
    Events::onWeaponsUpgraded.Unsubscribe(&pistol, &LevelReader::On);
    Events::onDroneUpgraded.Unsubscribe(&drone, &LevelReader::On);
  }
};

TEST(UpgradeSystem, StartAndPurchaseRaiseTheGroupEventWithTheLevelAlreadyApplied) {
  auto world = MakeWorld();
  world->prefs().SetInt("Player_Speed", 2);
  world->prefs().SetFloat("Score", 100);
  Subscriptions subs;
  Boot(*world);
  // Both loads of the scene start an upgrade system; each raises once per element of the group
  // (two player elements) with the stored level already read.
  EXPECT_EQ(subs.speed.seen, (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(subs.pistol.seen, (std::vector<int>{1, 1}));
  EXPECT_EQ(subs.drone.seen, (std::vector<int>{1, 1}));

  UpgradeSystem::Instance->OnUpgradeButtonPressed("Pistol_Damage");
  EXPECT_EQ(subs.pistol.seen.back(), 2);
  EXPECT_EQ(subs.speed.seen.size(), 4u);  // only the bought element's group hears of it
  EXPECT_FLOAT_EQ(UIManager::Instance->score, 75);

  // Refused presses raise nothing.
  UpgradeSystem::Instance->OnUpgradeButtonPressed("Player_Speed");  // 15: bought, now level 3
  const size_t afterMax = subs.speed.seen.size();
  UpgradeSystem::Instance->OnUpgradeButtonPressed("Player_Speed");
  UpgradeSystem::Instance->OnUpgradeButtonPressed("Ar_Range");  // no such element here
  EXPECT_EQ(subs.speed.seen.size(), afterMax);
  EXPECT_FLOAT_EQ(UIManager::Instance->score, 60);
}

TEST(UpgradeSystem, RestartReadsSavedLevelsAndDeletedKeysReadAsLevelOne) {
  auto world = MakeWorld();
  world->prefs().SetFloat("Score", 1000);
  Boot(*world);
  UpgradeSystem& first = *UpgradeSystem::Instance;
  const ObjectId firstId = first.id();
  first.OnUpgradeButtonPressed("Drone_Range");
  first.OnUpgradeButtonPressed("Drone_Range");
  first.OnUpgradeButtonPressed("Player_Health");
  first.GetUpgradeValue("Player_Health")->DeleteValueFromPrefs();
  EXPECT_FALSE(world->prefs().HasKey("Player_Health"));
  EXPECT_EQ(first.GetUpgradeValue("Player_Health")->value, 2);  // the live level stays until restart

  UIManager::Instance->RestartLevel();
  world->RunFrame(1.0 / 60);
  world->RunFrame(1.0 / 60);
  ASSERT_TRUE(UpgradeSystem::Instance);
  UpgradeSystem& next = *UpgradeSystem::Instance;
  EXPECT_FALSE(next.id() == firstId);  // the restarted level's own (it may sit where the old one was)
  const UpgradeElement& drone = *next.GetUpgradeValue("Drone_Range");
  EXPECT_EQ(drone.value, 3);
  EXPECT_EQ(drone.buttonImage->sprite(), next.maxButtonSprite);
  EXPECT_FALSE(drone.moneyText->gameObject().activeSelf());
  EXPECT_EQ(drone.levelField->text, "Level 3");
  const UpgradeElement& health = *next.GetUpgradeValue("Player_Health");
  EXPECT_EQ(health.value, 1);
  EXPECT_EQ(health.moneyText->text, "14");
  EXPECT_TRUE(health.moneyText->gameObject().activeSelf());
}

TEST(UpgradeSystem, ASecondSystemRemovesItsObjectAndLeavesTheInstance) {
  auto world = MakeWorld();
  Subscriptions subs;
  Boot(*world);
  UpgradeSystem* live = UpgradeSystem::Instance.Get();
  const size_t raised = subs.drone.seen.size();

  GameObject* copy = world->CreateGameObject("CopyUpgradeSystem");
  auto* second = copy->AddComponent<UpgradeSystem>();
  UpgradeElement element;
  element.tag = "Drone_Range";
  second->elements.push_back(std::move(element));
  Ref<GameObject> copyRef = copy;
  world->RunFrame(1.0 / 60);
  world->RunFrame(1.0 / 60);
  EXPECT_EQ(UpgradeSystem::Instance.Get(), live);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(subs.drone.seen.size(), raised);
  // Lookups go to the live system only: its Drone_Range still has its label.
  EXPECT_TRUE(UpgradeSystem::Instance->GetUpgradeValue("Drone_Range")->levelField);
}

TEST(UpgradeSystem, TagsOutsideTheUpgradeKeysAreRejected) {
  auto world = MakeWorld();
  Boot(*world);
  EXPECT_ANY_THROW(Selector::Set(*world, "UpgradeSystem.elements.0.tag", "player_speed"));
  EXPECT_ANY_THROW(Selector::Set(*world, "UpgradeSystem.maxButtonSprite", "no_such_sprite"));
  EXPECT_EQ(UpgradeSystem::Instance->elements[0].tag, "Player_Speed");
}

}  // namespace
}  // namespace evac
