#include "game/core/DebugSceneManagement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/core/DebugController.h"
#include "game/core/UIManager.h"

namespace evac {
namespace {

constexpr int kScenes = 7;

// The boot scene's debug menu over a 7-scene build, at the reference resolution so canvas
// units and screen pixels agree (the debug button covers 0..110 from the bottom-left corner).
class DebugMenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = "tests/assets/flow/build7.json"});
    Canvas::SetScreenSize(1080, 1920);
    world->debugTools = debugTools;
    world->LoadScene(0);
    for (int i = 0; i < 3; ++i) Frame();
    button = GameObject::Find("Canvas/Debug/DebugButton");
    menu = GameObject::Find("Canvas/Debug/DebugMenu");
    content = &GameObject::Find("Canvas/Debug/DebugMenu/ScrollView/Content")->transform();
    ASSERT_TRUE(button && menu && content);
    debug = button->GetComponent<DebugSceneManagement>();
    controller = button->GetComponentInParent<DebugController>();
    ASSERT_TRUE(debug && controller);
  }

  void Frame() { world->RunFrame(1.0 / 60); }
  UiSystem& ui() { return *UiSystem::Find(*world); }
  float ButtonX() const { return button->transform().position().x; }

  bool debugTools = true;
  std::unique_ptr<World> world;
  GameObject* button = nullptr;
  GameObject* menu = nullptr;
  Transform* content = nullptr;
  DebugSceneManagement* debug = nullptr;
  DebugController* controller = nullptr;
};

// A finger presses the button, drags it sideways in two steps and lifts where it ended. The
// UI's own drag threshold (10 px) is below the button's 15 px, so at 14 px the button has
// really moved and the release must still count as a click.
TEST_F(DebugMenuFixture, PressOpensTheMenuOnlyWhenTheButtonMovedLessThan15Pixels) {
  struct Case {
    float drag;
    bool opens;
  };
  for (const Case c : {Case{0, true}, Case{14, true}, Case{15, false}, Case{40, false}}) {
    SCOPED_TRACE("drag " + std::to_string(c.drag));
    const float startX = ButtonX();
    ASSERT_TRUE(ui().PointerDown(1, {50, 50}));
    ui().PointerMove(1, {50 + c.drag / 2, 50});
    ui().PointerMove(1, {50 + c.drag, 50});
    ui().PointerUp(1, {50 + c.drag, 50});
    EXPECT_FLOAT_EQ(debug->startPos.x, startX);
    // endPos is written by the click itself, so it shows the click reached Clicked either way.
    EXPECT_NEAR(debug->endPos.x - startX, c.drag, 1e-3);
    EXPECT_EQ(menu->activeSelf(), c.opens);
    EXPECT_EQ(button->activeSelf(), !c.opens);
    EXPECT_EQ(content->childCount(), c.opens ? size_t{kScenes} : 0u);
    controller->CloseDebug();
    Frame();
    ASSERT_EQ(content->childCount(), 0u);
  }
}

TEST_F(DebugMenuFixture, EachEntryIsLabelledAndLoadsItsOwnSceneWithoutSavingProgress) {
  world->prefs().SetInt("Level", 2);
  for (int x : {0, 3, 6}) {
    SCOPED_TRACE("entry " + std::to_string(x));
    debug->startPos = debug->endPos = Vector2{};
    debug->Clicked();
    ASSERT_EQ(controller->items.size(), static_cast<size_t>(kScenes));
    for (int i = 0; i < kScenes; ++i)
      EXPECT_EQ(controller->items[i]->GetComponentInChildren<Text>()->text, "Level " + std::to_string(i + 1));
    ASSERT_TRUE(controller->items[x]->GetComponent<Button>()->Press());
    Frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), x);
    EXPECT_EQ(UIManager::Instance->currentLevel, x);
    EXPECT_EQ(world->prefs().GetInt("Level"), 2);
    // The load closed the menu; its entries are gone by the end of that frame.
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(content->childCount(), 0u);
    controller->items.clear();
  }
}

// The list keeps every handle it was given: ClearList destroys what is still there and skips
// entries a close already destroyed.
TEST_F(DebugMenuFixture, ClearListDestroysRecordedEntriesAndSkipsOnesAlreadyGone) {
  debug->Clicked();
  controller->CloseDebug();
  Frame();
  controller->ClearList();
  debug->Clicked();
  ASSERT_EQ(controller->items.size(), size_t{2 * kScenes});
  controller->ClearList();
  Frame();
  EXPECT_EQ(content->childCount(), 0u);
  EXPECT_EQ(controller->items.size(), size_t{2 * kScenes});
  EXPECT_TRUE(menu->activeSelf());
}

// A player's run (no --debug): the button is not there, not after start-up and not after a
// scene load closes the menu, and a press on its corner finds no UI.
class PlayerBuildDebugMenu : public DebugMenuFixture {
 protected:
  void SetUp() override {
    debugTools = false;
    DebugMenuFixture::SetUp();
  }
};

TEST_F(PlayerBuildDebugMenu, TheDebugButtonIsHidden) {
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(ui().PointerDown(UiSystem::kMousePointer, {50, 50}));
  ui().PointerUp(UiSystem::kMousePointer, {50, 50});
  world->LoadScene(3);
  Frame();
  Frame();
  EXPECT_EQ(SceneManager::activeSceneIndex(), 3);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(menu->activeSelf());
}

}  // namespace
}  // namespace evac
