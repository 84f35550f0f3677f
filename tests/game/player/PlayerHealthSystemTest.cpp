/*
 * Drives the character's health to its edges: the killing blow, the rounding of the shown number,
 * a raised maximum and healing up to full. Each test builds its own PlayerWorld and only then
 * reaches the bar and the level's UI through their Instance pointers. Hits and upgrades arrive by
 * raising global events, whereas healing is called directly. The number on screen is checked after
 * a frame has run.
 */
#include "game/player/PlayerHealthSystem.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/UIManager.h"
#include "game/economy/UpgradeSystem.h"
#include "game/player/HealthUI.h"
#include "tests/game/player/PlayerTestWorld.h"

namespace evac {
namespace {

using test::Arena;
using test::PlayerWorld;

// Assigning the field does not touch the bar, so both are set here to start a test in agreement.
void SetHealth(PlayerHealthSystem& h, float value) {
  h.health = value;
  HealthUI::Instance->slider->SetValue(value);
}

TEST(PlayerHealthSystem, TheLastBlowHidesTheBarFreezesTheCharacterAndFailsTheLevelOnce) {
  // A hit costs 5, so these starts end at exactly 0 and at -2: both must count as death, and the
  // health is not clamped at zero.
  for (float start : {5.0f, 3.0f}) {
    PlayerWorld game(Arena::Gun);
    PlayerHealthSystem& h = game.OnPlayer<PlayerHealthSystem>();
    UIManager& ui = *UIManager::Instance;
    SetHealth(h, start);
    game.Run();
    ui.inGameScore = 9;
    Events::onPlayerGotHit.Raise(nullptr);
    EXPECT_EQ(h.health, start - 5);
    EXPECT_FALSE(HealthUI::Instance->healthCanvas->activeSelf());
    EXPECT_EQ(game.state(), "PlayerDeadState");
    EXPECT_FALSE(game.machine()._animator->enabled());
    EXPECT_EQ(ui.inGameScore, 0);  // LevelFailed ran

    // Set again to a nonzero marker, because a second defeat would show by resetting it to 0.
    ui.inGameScore = 9;
    Events::onPlayerGotHit.Raise(nullptr);
    game.Run(60);
    EXPECT_EQ(h.health, start - 5);
    EXPECT_EQ(ui.inGameScore, 9);  // no second defeat
    EXPECT_EQ(ui.levelFailed->transform().GetChild(0)->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(HealthUI::Instance->healthText->text, start == 5 ? "5" : "3");  // frozen at the last living value
  }
}

TEST(PlayerHealthSystem, TheNumberRoundsHalvesToEven) {
  PlayerWorld game(Arena::Gun);
  PlayerHealthSystem& h = game.OnPlayer<PlayerHealthSystem>();
  const struct {
    // The halves are exact in a float, so they are true ties: rounding half up would show 5 for
    // 4.5 and 97 for 96.5.
    float health;
    const char* shown;
  } cases[] = {{4.6f, "5"}, {4.5f, "4"}, {96.5f, "96"}, {97.5f, "98"}, {0.4f, "0"}};
  for (const auto& c : cases) {
    h.health = c.health;
    game.Run();
    EXPECT_EQ(HealthUI::Instance->healthText->text, c.shown) << c.health;
  }
}

TEST(PlayerHealthSystem, TheHealthUpgradeKeepsTheShareOfTheMaximum) {
  PlayerWorld game(Arena::Gun);
  PlayerHealthSystem& h = game.OnPlayer<PlayerHealthSystem>();
  Slider& bar = *HealthUI::Instance->slider;
  UpgradeSystem& shop = *game.world->CreateGameObject("Shop")->AddComponent<UpgradeSystem>();
  shop.SetEnabled(false);  // a shop with no buttons: only its lookup is wanted
  // Placed first so that the lookup has to go by tag and cannot simply take the first element.
  shop.elements.push_back(UpgradeElement{.tag = "Player_Speed"});
  shop.elements.push_back(UpgradeElement{.tag = "Player_Health", .value = 2});
  SetHealth(h, 50);
  Events::onPlayerUpgraded.Raise();
  // Half of the old maximum, 50 of 100, becomes half of the new one, 60 of 120. Applying the same
  // ratio a second time would give 72.
  EXPECT_FLOAT_EQ(h.health, 60);
  EXPECT_FLOAT_EQ(bar.maxValue(), 120);
  EXPECT_FLOAT_EQ(bar.value(), 60);
  Events::onPlayerUpgraded.Raise();  // same level again: nothing changes
  EXPECT_FLOAT_EQ(h.health, 60);
  EXPECT_FLOAT_EQ(bar.maxValue(), 120);
}

TEST(PlayerHealthSystem, HealingRunsUnclampedUntilFullThenStopsTheEffect) {
  PlayerWorld game(Arena::Gun);
  PlayerHealthSystem& h = game.OnPlayer<PlayerHealthSystem>();
  SetHealth(h, 40);
  // 5 per second, once per 0.02 s physics step, for 2 s.
  for (int i = 0; i < 100; ++i) h.IncreaseHealth(5 * 0.02f);
  EXPECT_NEAR(h.health, 50, 1e-3f);
  EXPECT_TRUE(h.healthVfx->isPlaying());
  SetHealth(h, 99.95f);
  // Fullness is judged before adding: 99.95 is still below 100, so the whole 0.1 goes in. The next
  // call finds 100.05, adds nothing and stops the effect.
  h.IncreaseHealth(0.1f);
  EXPECT_NEAR(h.health, 100.05f, 1e-4f);  // past the maximum by less than one step
  h.IncreaseHealth(0.1f);
  EXPECT_NEAR(h.health, 100.05f, 1e-4f);
  EXPECT_FALSE(h.healthVfx->isPlaying());
}

}  // namespace
}  // namespace evac
