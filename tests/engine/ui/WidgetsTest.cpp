/*
 * Builds small canvases by hand, changes widgets through their public setters and reads back
 * layout, values and hits. The image and slider tests read results straight after a call, with no
 * frame in between, while scrolling and particles need frames to settle or advance. The scroll
 * tests share a fixture of twenty 100-unit rows in a 400-unit viewport, so their content can
 * travel 1600 units.
 */
#include <gtest/gtest.h>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIParticle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace evac {
namespace {
using testing::Layout;
using testing::RT;
using testing::UiWorld;

// Setting a field from data takes a context for object references; a plain number has none, so the
// callback is dropped.
struct NoRefs final : ValueContext {
  void ResolveRef(const Json&, std::function<void(GameObject*)>) override {}
};

// The setter and the reflected field must clamp to 0..1 alike: 1.5 reads back as 1 and -0.25 as 0.
TEST(UiImage, FillAmountIsClampedFromCodeAndData) {
  UiWorld ui;
  auto* image = ui.MakeImage("Bar", ui.MakeCanvas("Canvas"), {})->GetComponent<Image>();
  const FieldInfo* field = image->type().FindField("fillAmount");
  NoRefs none;
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {1.5f, 1}, {-0.25f, 0}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    image->SetFillAmount(c.in);
    EXPECT_EQ(image->fillAmount(), c.out) << c.in;
    field->Set(static_cast<Object*>(image), Json(c.in), none);
    EXPECT_EQ(image->fillAmount(), c.out) << "from data " << c.in;
  }
}

TEST(UiImage, NativeSizeComesFromTheSpriteRegistry) {
  UiWorld ui;
  auto* image = ui.MakeImage("Coin", ui.MakeCanvas("Canvas"), {{0, 0}, {1, 0}, {}, {}, {0, 10}})->GetComponent<Image>();
  image->SetSprite("banknote");
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform().size(), (Vector2{192, 96}));  // even with stretched anchors
  // An unknown name must throw before anything is stored, so the sprite set earlier is still
  // there.
  EXPECT_THROW(image->SetSprite("no_such_sprite"), ValueError);
  EXPECT_EQ(image->sprite(), "banknote");
}

TEST(UiSlider, ValueIsClampedAndDrivesTheFill) {
  UiWorld ui;
  GameObject* bar = ui.Make("Health", ui.MakeCanvas("Canvas"), {.size = {400, 40}});
  GameObject* fill = ui.MakeImage("Fill", bar, {{0, 0}, {1, 1}, {0, 0}, {}, {}});
  auto* slider = bar->AddComponent<Slider>();
  slider->fillRect = RT(fill);
  std::vector<float> heard;
  slider->AddListener([&](float v) { heard.push_back(v); });
  // Raising the maximum leaves the value alone, so the listener's list starts with 150.
  slider->SetMaxValue(200);
  slider->SetValue(150);
  // 150 of 200 is 0.75, shown by moving the fill's right anchor.
  EXPECT_EQ(RT(fill).anchorMax(), (Vector2{0.75f, 1}));
  slider->SetValue(500);
  EXPECT_EQ(slider->value(), 200);
  slider->SetValue(200);  // no change, no call
  slider->SetMaxValue(100);  // re-clamps
  EXPECT_EQ(slider->value(), 100);
  // Listeners get the clamped value, once per real change: 500 is heard as 200, and lowering the
  // maximum is heard as 100.
  EXPECT_EQ((std::vector<float>{150, 200, 100}), heard);
}

class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* canvas = ui.MakeCanvas("Canvas");
    view = ui.MakeImage("View", canvas, {.size = {400, 400}});
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    // Anchored and pivoted at the top edge, so the height fitted to the rows grows downwards.
    GameObject* content = ui.Make("Content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 0}});
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->fitHeight = true;
    for (int i = 0; i < 20; ++i) rows.push_back(ui.MakeImage(("Row" + std::to_string(i)).c_str(), content, {.size = {0, 100}}));
    scroll->content = RT(content);
    // The rows have no settled positions until a frame has run the layout.
    ui.Frame();
  }
  // Row centre relative to the viewport centre, in canvas units.
  float RowOffset(int i) {
    // The first two corners lie at the row's two ends in height, so their mean is its centre. A
    // row flush with the viewport's top gives 200 - 50 = 150.
    auto c = RT(rows[static_cast<size_t>(i)]).GetWorldCorners();
    return (c[0].y + c[1].y) * 0.5f - 960;
  }
  UiWorld ui;
  GameObject* view = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<GameObject*> rows;
};

TEST_F(ScrollTest, NormalizedPositionSpansTheContent) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5f);  // content top at the viewport top
  EXPECT_NEAR(RowOffset(0), 200 - 50, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(RowOffset(19), -200 + 50, 1e-3f);
  scroll->SetVerticalNormalizedPosition(-3);  // clamped
  EXPECT_NEAR(RowOffset(19), -200 + 50, 1e-3f);
  // A row scrolled out of the viewport cannot be pressed through the mask.
  EXPECT_EQ(ui.ui().Raycast({540, 960 + 190})->gameObject().name, "Row16");
  // Row 15 lies here, from +200 to +300, but the mask ends at +200.
  EXPECT_EQ(ui.ui().Raycast({540, 960 + 250}), nullptr);
}

TEST_F(ScrollTest, FocusWaitsThenEasesTheItemIntoView) {
  scroll->FocusOn(RT(rows[12]), 0.5f);  // 0.3 s of game time, then 2 s of easing
  const float start = RowOffset(12);
  // 14 frames of 0.02 s make 0.28 s, just short of the 0.3 s wait.
  for (int f = 0; f < 14; ++f) ui.Frame(0.02);
  EXPECT_EQ(RowOffset(12), start);  // still waiting
  for (int f = 0; f < 51; ++f) ui.Frame(0.02);
  EXPECT_GT(Mathf::Abs(RowOffset(12)), 1.0f);  // 1 s into the easing: on its way
  EXPECT_LT(Mathf::Abs(RowOffset(12)), Mathf::Abs(start));
  // 125 frames in total are 2.5 s, past the 2.3 s that wait and easing take.
  for (int f = 0; f < 60; ++f) ui.Frame(0.02);
  EXPECT_NEAR(RowOffset(12), 0, 1e-3f);  // centred
  EXPECT_FALSE(scroll->focusing());

  // Centring row 19 would need 1750 units of scroll, but 1600 is the limit, which leaves it at
  // -150.
  scroll->FocusOn(RT(rows[19]), 0.5f);  // the last row can only reach the bottom edge
  for (int f = 0; f < 130; ++f) ui.Frame(0.02);
  EXPECT_NEAR(RowOffset(19), -150, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
}

TEST(UiParticleTest, BurstLivesOutItsLifetimeAndCanSwitchItselfOff) {
  UiWorld ui;
  GameObject* fx = ui.Make("Splash", ui.MakeCanvas("Canvas"), {});
  auto* p = fx->AddComponent<UIParticle>();  // plays on enable
  EXPECT_EQ(p->particles().size(), 60u);
  p->deactivateWhenStopped = true;
  p->scale = 2;
  // Playing again adds 60 particles to the living ones instead of replacing them.
  p->Play();
  EXPECT_EQ(p->particles().size(), 120u);
  for (int f = 0; f < 60 * 2 + 5; ++f) ui.Frame();
  EXPECT_TRUE(p->particles().empty());
  EXPECT_FALSE(fx->activeSelf());
}

}  // namespace
}  // namespace evac
