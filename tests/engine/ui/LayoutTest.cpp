#include <gtest/gtest.h>

#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace evac {
namespace {
using testing::Layout;
using testing::RT;
using testing::UiWorld;

struct Screen {
  Vector2 size;
  float scale;
};

// Screen rect (min, max) of an element, from its world corners.
std::pair<Vector2, Vector2> ScreenRect(GameObject* go) {
  auto c = RT(go).GetWorldCorners();
  return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

void ExpectRect(GameObject* go, Vector2 min, Vector2 max) {
  auto [lo, hi] = ScreenRect(go);
  EXPECT_NEAR(lo.x, min.x, 0.01f) << go->name;
  EXPECT_NEAR(lo.y, min.y, 0.01f) << go->name;
  EXPECT_NEAR(hi.x, max.x, 0.01f) << go->name;
  EXPECT_NEAR(hi.y, max.y, 0.01f) << go->name;
}

// The same portrait layout at three window sizes: the canvas scale keeps the whole reference
// rect on screen, and anchors pin elements to corners, edges and parents. The canvas is built
// at the default window size first, so a window resize is what brings each case about.
TEST(UiLayout, AnchorsAndPivotsAcrossWindowSizes) {
  const Screen screens[] = {{{540, 960}, 0.5f}, {{1080, 1920}, 1.0f}, {{1920, 1080}, 0.5625f}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(::testing::Message() << screen.size.x << "x" << screen.size.y);
    UiWorld ui({540, 960});
    GameObject* canvas = ui.MakeCanvas("Canvas");
    GameObject* corner = ui.MakeImage("Corner", canvas, {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}});
    GameObject* bar = ui.MakeImage("Bar", canvas, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-40, 150}});
    GameObject* panel = ui.MakeImage("Panel", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400}});
    GameObject* label = ui.MakeImage("Label", panel, {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}});
    GameObject* fill = ui.MakeImage("Fill", panel, {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}});

    Canvas::SetScreenSize(screen.size.x, screen.size.y);
    ui.Frame();
    const float s = screen.scale, w = screen.size.x, h = screen.size.y;
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), s, 1e-5f);
    ExpectRect(corner, {w - 220 * s, h - 120 * s}, {w - 20 * s, h - 20 * s});
    ExpectRect(bar, {20 * s, 50 * s}, {w - 20 * s, 200 * s});
    ExpectRect(label, {w / 2 - 290 * s, h / 2 + 140 * s}, {w / 2 - 190 * s, h / 2 + 190 * s});
    ExpectRect(fill, {w / 2 - 300 * s, h / 2 - 200 * s}, {w / 2, h / 2 + 200 * s});
    // Layout fields survive the resize: only positions in pixels changed.
    EXPECT_EQ(RT(corner).anchoredPosition(), (Vector2{-20, -20}));
    EXPECT_NEAR(RT(bar).size().x, w / s - 40, 0.01f);
    EXPECT_NEAR(RT(bar).size().y, 150, 1e-4f);
  }
}

TEST(UiLayout, ScaleModes) {
  struct Case {
    ScreenMatchMode mode;
    float match;
    Vector2 screen;
    float scale;
  } cases[] = {
      {ScreenMatchMode::Expand, 0.5f, {1080, 2400}, 1.0f},
      {ScreenMatchMode::Shrink, 0.5f, {1080, 2400}, 1.25f},
      {ScreenMatchMode::MatchWidthOrHeight, 1.0f, {1920, 1080}, 0.5625f},
      {ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1920, 1080}, 1.0f},
      {ScreenMatchMode::MatchWidthOrHeight, 0.0f, {540, 1920}, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CanvasScaleFactor(c.screen, {1080, 1920}, c.mode, c.match), c.scale, 1e-5f)
        << static_cast<int>(c.mode) << " " << c.screen.x << "x" << c.screen.y;
}

// A tween (or anything else) moving the Transform is adopted, not undone by the next layout.
TEST(UiLayout, OutsideMovesOfTheTransformAreAdopted) {
  UiWorld ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  GameObject* coin = ui.MakeImage("Coin", canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50}});
  ui.Frame();
  // Canvas 1080 x 1920, pivot at its centre: the bottom-left anchor is at (-540, -960).
  EXPECT_EQ(coin->transform().localPosition(), (Vector3{-440, -860, 0}));
  coin->transform().SetLocalPosition({0, 0, 5});
  EXPECT_EQ(RT(coin).anchoredPosition(), (Vector2{540, 960}));
  ui.Frame();
  EXPECT_EQ(coin->transform().localPosition(), (Vector3{0, 0, 5}));
  RT(coin).SetAnchoredPosition({10, 20});
  EXPECT_EQ(coin->transform().localPosition(), (Vector3{-530, -940, 5}));
}

TEST(UiLayout, ScreenPointToLocalPoint) {
  UiWorld ui({540, 960});
  GameObject* canvas = ui.MakeCanvas("Canvas");
  GameObject* panel = ui.MakeImage("Panel", canvas, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {400, 400}});
  ui.Frame();
  Vector2 local;
  ASSERT_TRUE(Canvas::ScreenPointToLocalPointInRectangle(RT(panel), {540, 0}, local));
  EXPECT_NEAR(local.x, 0, 1e-3f);  // the panel's pivot is its bottom-right corner
  EXPECT_NEAR(local.y, 0, 1e-3f);
  ASSERT_TRUE(Canvas::ScreenPointToLocalPointInRectangle(RT(panel), {440, 50}, local));
  EXPECT_NEAR(local.x, -200, 1e-3f);  // 100 pixels = 200 canvas units at scale 0.5
  EXPECT_NEAR(local.y, 100, 1e-3f);
}

TEST(UiLayout, VerticalGroupStacksActiveChildrenAndFitsHeight) {
  UiWorld ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  GameObject* list = ui.Make("List", canvas, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {500, 10}});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->paddingTop = 10;
  group->paddingLeft = group->paddingRight = 20;
  group->spacing = 5;
  group->fitHeight = true;
  GameObject* a = ui.Make("A", list, {.size = {0, 100}});
  GameObject* hidden = ui.Make("Hidden", list, {.size = {0, 100}});
  GameObject* b = ui.Make("B", list, {.size = {0, 40}});
  hidden->SetActive(false);
  ui.Frame();
  EXPECT_EQ(RT(list).size().y, 10 + 100 + 5 + 40);
  ExpectRect(a, {290 + 20, 1920 - 110}, {790 - 20, 1920 - 10});
  ExpectRect(b, {310, 1920 - 155}, {770, 1920 - 115});
}

}  // namespace
}  // namespace evac

namespace evac {
namespace {

// A world-space canvas placed by its Transform (a health bar over a zombie) stays where it was
// authored on its first layout instead of being pulled to its anchored position.
TEST(UiLayout, ARootRectKeepsItsAuthoredTransformPosition) {
  testing::UiWorld ui({540, 960});
  GameObject* zombie = World::Current().CreateGameObject("Zombie");
  GameObject* bar = World::Current().CreateGameObject("Bar", &zombie->transform());
  bar->transform().SetLocalPosition({0.2f, 1.6f, 0.3f});
  bar->AddComponent<RectTransform>();
  bar->SetActive(false);
  bar->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  bar->SetActive(true);
  ui.Frame();
  EXPECT_EQ(bar->transform().localPosition(), (Vector3{0.2f, 1.6f, 0.3f}));
  EXPECT_EQ(testing::RT(bar).anchoredPosition(), (Vector2{0.2f, 1.6f}));
}

}  // namespace
}  // namespace evac

namespace evac {
namespace {

// Local positions of every element under `root`, in hierarchy order.
std::vector<Vector3> Positions(GameObject* root) {
  std::vector<Vector3> out;
  for (auto* rt : root->GetComponentsInChildren<RectTransform>(true)) out.push_back(rt->transform().localPosition());
  return out;
}

// The per-frame pass only redoes what changed; after each kind of change made behind its back
// (no RectTransform setter runs), a full re-layout from scratch must find nothing left to move.
TEST(UiLayout, TheFramePassLeavesNothingForAFullLayout) {
  struct Case {
    const char* change;
    void (*apply)(GameObject* canvas, GameObject* panel, GameObject* other, GameObject* hidden);
  } cases[] = {
      {"re-parented without keeping the world pose",
       [](GameObject*, GameObject* panel, GameObject* other, GameObject*) {
         panel->transform().Find("Label")->SetParent(&other->transform(), false);
       }},
      {"re-parented keeping the world pose",
       [](GameObject*, GameObject* panel, GameObject* other, GameObject*) {
         panel->transform().Find("Label")->SetParent(&other->transform(), true);
       }},
      {"an inactive row comes back in a group", [](GameObject*, GameObject*, GameObject*, GameObject* hidden) { hidden->SetActive(true); }},
      {"the window turns", [](GameObject*, GameObject*, GameObject*, GameObject*) { Canvas::SetScreenSize(960, 540); }},
      {"a group's parent grows",
       [](GameObject*, GameObject* panel, GameObject*, GameObject*) {
         // Through the Transform only: the panel's rect is unchanged, the group's children move.
         panel->transform().SetLocalPosition({30, 40, 0});
       }},
      {"an element is created under a laid-out parent",
       [](GameObject*, GameObject*, GameObject* other, GameObject*) {
         GameObject* go = World::Current().CreateGameObject("Late", &other->transform());
         go->transform().SetLocalPosition({1, 2, 0});
         go->AddComponent<RectTransform>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    UiWorld ui({540, 960});
    GameObject* canvas = ui.MakeCanvas("Canvas");
    GameObject* panel = ui.MakeImage("Panel", canvas, {{0, 0}, {1, 0.5f}, {0, 0}, {20, 30}, {-40, -60}});
    ui.MakeImage("Label", panel, {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}});
    GameObject* other = ui.Make("Other", canvas, {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {300, 200}});
    GameObject* list = ui.Make("List", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 10}});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing = 4;
    group->fitHeight = true;
    ui.Make("Row", list, {.size = {0, 30}});
    GameObject* hidden = ui.Make("Hidden", list, {.size = {0, 50}});
    ui.Make("Last", list, {.size = {0, 20}});
    hidden->SetActive(false);
    ui.Frame();
    c.apply(canvas, panel, other, hidden);
    ui.Frame();
    const std::vector<Vector3> afterPass = Positions(canvas);
    const float listHeight = RT(list).size().y;
    RT(canvas).ApplyLayoutTree();
    group->Arrange();
    EXPECT_EQ(Positions(canvas), afterPass);
    EXPECT_EQ(RT(list).size().y, listHeight);
  }
}

}  // namespace
}  // namespace evac
