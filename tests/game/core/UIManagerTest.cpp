#include "game/core/UIManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/GameManager.h"
#include "game/core/LaunchOptions.h"

namespace evac {
namespace {

constexpr const char* kBuild5 = "tests/assets/flow/build5.json";

std::unique_ptr<World> MakeWorld(const char* build, uint64_t seed = 1) {
  RegisterGameTypes();
  auto world = std::make_unique<World>(World::Config{.buildFile = build, .seed = seed});
  return world;
}

// Runs frames until the start-up load has happened (scene 0, then the saved level).
void Boot(World& world) {
  world.LoadScene(0);
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
}

int CountOf(World& world, const char* type) {
  int count = 0;
  world.ForEachRoot([&](GameObject& root) {
    if (std::string(type) == "UIManager" && root.GetComponentInChildren<UIManager>()) ++count;
    if (std::string(type) == "GameManager" && root.GetComponentInChildren<GameManager>()) ++count;
  });
  return count;
}

TEST(UIManagerFlow, BootSceneReloadKeepsOneOfEachManagerAndPacesTheFrame) {
  auto world = MakeWorld("assets/build.json");
  Boot(*world);  // fresh install: scene 0 loads again and its copies remove themselves
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
  EXPECT_EQ(CountOf(*world, "UIManager"), 1);
  EXPECT_EQ(CountOf(*world, "GameManager"), 1);
  ASSERT_TRUE(UIManager::Instance);
  EXPECT_EQ(UIManager::Instance->gameObject().scene(), &world->persistentScene());
  EXPECT_EQ(Time::vSyncCount(), 0);
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_FALSE(Debug::logEnabled());
}

TEST(UIManagerFlow, LaunchLevelIsPlayedWithoutTouchingSavedProgress) {
  auto world = MakeWorld(kBuild5);
  world->prefs().SetInt("Level", 1);
  LaunchOptions::Of(*world).level = 3;
  Boot(*world);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 3);
  EXPECT_EQ(world->prefs().GetInt("Level"), 1);
  // The label names the level played (the fourth scene), and the next one counts on from it.
  EXPECT_EQ(UIManager::Instance->levelText->text, "Level 4");
  UIManager::Instance->LevelCompleted();
  UIManager::Instance->NextLevel();
  world->RunFrame(1.0 / 60);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 4);
  EXPECT_EQ(UIManager::Instance->levelText->text, "Level 5");
}

// Peeks the draw NextLevel is about to make (a copy of the world's source), so each case knows
// whether the neighbour rule had to step in.
TEST(UIManagerFlow, RandomLoopNeverReplaysTheActiveScene) {
  for (uint64_t seed : {1u, 2u, 3u, 11u}) {
    auto world = MakeWorld(kBuild5, seed);
    world->prefs().SetInt("Level", 3);
    world->prefs().SetInt("LoopCount", 1);
    Boot(*world);
    UIManager& ui = *UIManager::Instance;
    ui.isRandom = true;
    ui.loopStartIndex = 2;
    int neighbourSteps = 0;
    for (int i = 0; i < 30; ++i) {
      const int c = SceneManager::activeSceneIndex();
      RandomSource peek = world->random();
      const int draw = peek.Range(2, 5);
      int expected = draw;
      if (c == 4) {
        expected = 2;  // the last scene wraps to the loop start instead
      } else if (draw == c) {
        expected = c + 1;
        ++neighbourSteps;
      }
      ui.NextLevel();
      world->RunFrame(1.0 / 60);
      ASSERT_EQ(SceneManager::activeSceneIndex(), expected) << "seed " << seed << " step " << i << " from " << c;
      if (c != 4) {
        EXPECT_NE(SceneManager::activeSceneIndex(), c);
      }
    }
    EXPECT_GT(neighbourSteps, 0) << "seed " << seed << " never drew the active scene";
  }
}

TEST(UIManagerFlow, LeaderBoardCountClimbsSevenToTwelvePlaces) {
  auto world = MakeWorld(kBuild5);
  Boot(*world);
  UIManager& ui = *UIManager::Instance;
  int previous = world->prefs().GetInt("currentLevelRank");
  EXPECT_EQ(previous, 600);
  for (int i = 0; i < 100; ++i) {  // at least 700 places: past rank 0
    ui.LeaderBoardCount();
    const int now = world->prefs().GetInt("currentLevelRank");
    EXPECT_EQ(ui.currentLevelRank, now);
    EXPECT_GE(previous - now, 7);
    EXPECT_LE(previous - now, 12);
    previous = now;
  }
  EXPECT_LT(previous, 0);  // no lower bound
}

TEST(UIManagerText, DefaultTextIsTheShortestRoundTrip) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},        {25.5f, "25.5"},     {-3.0f, "-3"},         {15.5f, "15.5"},
      {0.1f, "0.1"},      {100.0f, "100"},     {1e-5f, "1E-05"},      {1e-4f, "0.0001"},
      {123456.7f, "123456.7"}, {1e7f, "10000000"}, {1e15f, "1E+15"}, {-0.25f, "-0.25"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(UIManager::DefaultText(value), text) << value;
}

// Restart tapped while the failed panel is still growing in: the panel is gone when the level
// is back, and neither its grow nor its shrink carries on over the new level.
TEST(UIManagerFlow, ARestartMidwayThroughTheFailedPanelLeavesNothingOverTheNextLevel) {
  auto world = MakeWorld("assets/build.json");
  Boot(*world);
  UIManager& ui = *UIManager::Instance;
  ui.LevelFailed();
  for (int i = 0; i < 20; ++i) world->RunFrame(1.0 / 60);  // the backdrop and the title are up
  ASSERT_GT(ui.levelFailed->transform().GetChild(0)->localScale().x, 0.5f);
  ui.RestartLevel();
  for (int frame = 0; frame < 120; ++frame) {
    world->RunFrame(1.0 / 60);
    if (frame == 0) continue;  // the reload takes effect after the restart's frame
    for (Transform* child : ui.levelFailed->transform().children())
      ASSERT_EQ(child->localScale(), Vector3::zero()) << "frame " << frame << ": " << child->gameObject().name;
  }
}

TEST(UIManagerFlow, ALoopStartOutsideTheBuildIsReportedOnceAndLoopsToSceneZero) {
  auto world = MakeWorld(kBuild5);
  Boot(*world);
  UIManager& ui = *UIManager::Instance;
  ui.loopStartIndex = 50;
  testing::internal::CaptureStderr();
  for (int wrap = 0; wrap < 2; ++wrap) {
    world->LoadScene(4);
    world->RunFrame(1.0 / 60);
    ui.NextLevel();
    world->RunFrame(1.0 / 60);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0) << "wrap " << wrap;
  }
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string notice = "UIManager.loopStartIndex 50 is outside the build list (5 scenes)";
  ASSERT_NE(said.find(notice), std::string::npos) << said;
  EXPECT_EQ(said.find(notice, said.find(notice) + 1), std::string::npos) << said;
  EXPECT_EQ(ui.loopCount, 2);
}

}  // namespace
}  // namespace evac
