/*
 * Boots the level with a balance of 20, between the two prices under test, and opens the shop by
 * raising its event. The tests then read the colours of tabs and buy buttons and the position of a
 * price label after running frames. Balance changes and purchase attempts go through the live
 * UIManager and UpgradeSystem instances.
 */
#include "game/economy/UpgradePanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/core/Events.h"
#include "game/core/UIManager.h"
#include "game/economy/UpgradeSystem.h"

namespace evac {
namespace {

// The real level 1 shop: pistol damage costs 25 at level 1, range 15.
class UpgradePanelsTest : public ::testing::Test {
 protected:
  // The score is stored before the load so that the scene starts with it. The panel is looked up
  // after the frames because UIManager reloads scene 0 on its first frame, and a pointer taken
  // earlier would belong to the discarded scene.
  void SetUp() override {
    RegisterGameTypes();
    world_ = std::make_unique<World>(World::Config{.buildFile = "assets/build.json", .seed = 1});
    world_->prefs().SetFloat("Score", 20);
    world_->LoadScene(0);
    Frames(3);
    panels_ = GameObject::Find("UpgradeShop")->GetComponent<UpgradePanels>();
    ASSERT_NE(panels_, nullptr);
  }
  // Frames of 1/60 s, so the 40 used after opening the shop last about 0.67 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->RunFrame(1.0 / 60);
  }
  static Color ColorOf(const char* path) { return GameObject::Find(path)->GetComponent<Image>()->color; }
  // Exact comparison, as the expected colours are read from the panel's own fields.
  static bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

  std::unique_ptr<World> world_;
  UpgradePanels* panels_ = nullptr;
};

TEST_F(UpgradePanelsTest, ThePageOnViewMarksItsTabAndButtonsTheBalanceCannotPayAreGrey) {
  Events::onUpgradeSystemEnabled.Raise();
  Frames(40);
  EXPECT_TRUE(Same(ColorOf("UpgradeShop/Main/WeaponsTab"), panels_->selectedTabColor));
  EXPECT_TRUE(Same(ColorOf("UpgradeShop/Main/CharacterTab"), panels_->tabColor));
  EXPECT_TRUE(Same(ColorOf("UpgradeShop/Main/WeaponsPage/Damage/Buy"), panels_->shortColor));  // 25 > 20
  EXPECT_TRUE(Same(ColorOf("UpgradeShop/Main/WeaponsPage/Range/Buy"), panels_->buyColor));     // 15 <= 20

  UIManager::Instance->ScoreAdd(5);  // exactly the price is enough
  // Button colours need a frame to follow the balance, whereas the tab colours below are checked
  // right after the call.
  Frames(1);
  EXPECT_TRUE(Same(ColorOf("UpgradeShop/Main/WeaponsPage/Damage/Buy"), panels_->buyColor));

  panels_->ActivateCharacterPanel();
  EXPECT_TRUE(Same(ColorOf("UpgradeShop/Main/CharacterTab"), panels_->selectedTabColor));
  EXPECT_TRUE(Same(ColorOf("UpgradeShop/Main/WeaponsTab"), panels_->tabColor));
}

TEST_F(UpgradePanelsTest, ARefusedPurchaseShakesThePriceWhichSettlesWhereItWas) {
  Events::onUpgradeSystemEnabled.Raise();
  Frames(40);
  auto* price = GameObject::Find("UpgradeShop/Main/WeaponsPage/Damage/Buy/Price")->GetComponent<RectTransform>();
  ASSERT_NE(price, nullptr);
  // Taken before any refusal, so it is the true resting place that both shakes must return to.
  const Vector2 rest = price->anchoredPosition();

  UpgradeSystem::Instance->OnUpgradeButtonPressed("Pistol_Damage");  // 20 < 25: refused
  EXPECT_FLOAT_EQ(UIManager::Instance->score, 20);
  float widest = 0;
  // Tracks the peak over ten frames, since a single sample could catch the label crossing its rest
  // position. The shake is horizontal, so y must not move.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    widest = std::max(widest, std::fabs(price->anchoredPosition().x - rest.x));
    EXPECT_FLOAT_EQ(price->anchoredPosition().y, rest.y);
  }
  EXPECT_GT(widest, 5.0f);
  // A second refusal mid-shake starts over from the rest position, not from mid-swing.
  UpgradeSystem::Instance->OnUpgradeButtonPressed("Pistol_Damage");
  // Long enough for the second shake to end; a rest position taken mid-swing would leave x
  // displaced here.
  Frames(40);
  EXPECT_FLOAT_EQ(price->anchoredPosition().x, rest.x);
  EXPECT_FLOAT_EQ(price->anchoredPosition().y, rest.y);
}

}  // namespace
}  // namespace evac
