/*
 * Checks how pointer positions reach UI elements and what a press then does. Trees are built in
 * code through UiWorld, laid out by a frame, and then queried with Raycast or driven with pointer
 * events. The button tests share a fixture that counts clicks through a listener, while the last
 * two tests load scenes from a build file and check calls bound by name in the scene data. The
 * counter component gives those bindings a method to call, so it has to be registered before such
 * a scene loads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/LoadError.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace evac {
namespace {
using testing::Layout;
using testing::RT;
using testing::UiWorld;

// Reflect exposes Add by name, which is how a scene's onClick entry finds it. The running total
// shows both that the call happened and which argument it was given.
struct UiTestCounter : Behaviour {
  int total = 0;
  void Add(int n) { total += n; }
  static void Reflect(TypeBuilder<UiTestCounter>& t) { t.Method("Add", &UiTestCounter::Add); }
};

// Several tests in one process call this, so the lookup keeps the component from being registered
// twice.
void RegisterCounter() {
  RegisterEngineTypes();
  if (!TypeRegistry::Instance().Find("UiTestCounter")) RegisterComponent<UiTestCounter, Behaviour>("UiTestCounter");
}

// Two canvases at sorting order 0 (the later one on top) and one at 1 above both.
TEST(UiEvents, RaycastFindsTheTopMostTarget) {
  UiWorld ui;  // 1080 x 1920, scale 1: canvas units are pixels
  GameObject* low = ui.MakeCanvas("Low");
  // An explicit {} for size is an empty Vector2, not Layout's 100 x 100 default, so with anchors
  // from 0 to 1 the image covers exactly its parent.
  GameObject* back = ui.MakeImage("Back", low, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
  GameObject* front = ui.MakeImage("Front", low, {.position = {0, 0}, .size = {400, 400}});
  GameObject* child = ui.MakeImage("FrontChild", front, {.position = {0, 0}, .size = {100, 100}});
  GameObject* later = ui.MakeCanvas("Later");
  GameObject* side = ui.MakeImage("Side", later, {.position = {300, 0}, .size = {200, 200}});
  GameObject* top = ui.MakeCanvas("Top", 1);
  GameObject* badge = ui.MakeImage("Badge", top, {.position = {-150, 0}, .size = {100, 100}});
  ui.Frame();

  // On x, Front spans 340 to 740, FrontChild 490 to 590, Side 740 to 940 and Badge 340 to 440. So
  // x = 690 meets Front but neither its child nor Side, and x = 390 meets Badge with Front beneath
  // it.
  struct Case {
    const char* what;
    Vector2 point;
    const char* hit;
  } cases[] = {
      {"child over its parent", {540, 960}, "FrontChild"},
      {"later sibling over earlier", {540 + 150, 960}, "Front"},
      {"higher sorting order first", {540 - 150, 960}, "Badge"},
      {"later canvas over earlier at equal order", {540 + 300, 960}, "Side"},
      {"background only", {100, 100}, "Back"},
  };
  for (const Case& c : cases) {
    Graphic* g = ui.ui().Raycast(c.point);
    ASSERT_NE(g, nullptr) << c.what;
    EXPECT_EQ(g->gameObject().name, c.hit) << c.what;
  }
  EXPECT_EQ(ui.ui().RaycastAll({540 + 150, 960}).size(), 2u);  // Front, Back

  // Not a target, inactive, disabled: the press falls through.
  badge->GetComponent<Image>()->raycastTarget = false;
  // No frame runs between these changes and the queries, so Raycast must take the new flags into
  // account at once.
  EXPECT_EQ(ui.ui().Raycast({540 - 150, 960})->gameObject().name, "Front");
  child->SetActive(false);
  EXPECT_EQ(ui.ui().Raycast({540, 960})->gameObject().name, "Front");
  side->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(ui.ui().Raycast({540 + 300, 960})->gameObject().name, "Back");
  back->SetActive(false);
  EXPECT_EQ(ui.ui().Raycast({100, 100}), nullptr);
}

// A panel shrunk away (its children at scale zero, as the menus' fades leave them) or faded to
// nothing must not sit under every press: the inverse of a zero scale maps each point onto the
// pivot, which is inside any rectangle centred on it.
TEST(UiEvents, ShrunkAndTransparentElementsCatchNothing) {
  UiWorld ui;
  GameObject* canvas = ui.MakeCanvas("Canvas");
  GameObject* back = ui.MakeImage("Back", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
  GameObject* panel = ui.Make("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
  // Bottom-anchored with its pivot on its lower edge, like the menus' big buttons.
  GameObject* button = ui.MakeImage("Button", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 380}, {680, 190}});
  // Being a later sibling, Cover lies in front of Button and takes its presses until it is faded
  // out.
  GameObject* cover = ui.MakeImage("Cover", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
  cover->GetComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  ui.Frame();
  // Button spans x 200 to 880 and y 380 to 570, so the first point is inside it and the second is
  // well outside.
  const Vector2 onButton{540, 470}, elsewhere{100, 1800};
  ASSERT_EQ(ui.ui().Raycast(onButton)->gameObject().name, "Cover");

  // The changes add up from case to case, so their order matters: Cover stays faded out after the
  // first one, and later cases undo earlier scales themselves. At half scale the button shrinks
  // towards its lower edge and spans y 380 to 475, which still holds the point at 470.
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* atButton;
    const char* elsewhere;
  } cases[] = {
      {"the cover faded out", [&] { cover->GetComponent<Image>()->color.a = 0; }, "Button", "Back"},
      {"the button shrunk to zero", [&] { button->transform().SetLocalScale(Vector3::zero()); }, "Back", "Back"},
      {"flat on one axis", [&] { button->transform().SetLocalScale({1, 0, 1}); }, "Back", "Back"},
      {"half grown still catches", [&] { button->transform().SetLocalScale({0.5f, 0.5f, 0.5f}); }, "Button", "Back"},
      {"the whole panel shrunk", [&] {
         button->transform().SetLocalScale(Vector3::one());
         panel->transform().SetLocalScale(Vector3::zero());
       }, "Back", "Back"},
      {"a pressed tint that hides", [&] {
         panel->transform().SetLocalScale(Vector3::one());
         // Only the tint's alpha changes here; the image's own color is left as it was.
         button->GetComponent<Image>()->tint = Color(1, 1, 1, 0);
       }, "Back", "Back"},
  };
  for (const Case& c : cases) {
    c.change();
    ui.Frame();
    EXPECT_EQ(ui.ui().Raycast(onButton)->gameObject().name, c.atButton) << c.what;
    EXPECT_EQ(ui.ui().Raycast(elsewhere)->gameObject().name, c.elsewhere) << c.what;
  }
  // With Back gone, a null result shows that the faded Cover, which still spans this point, is not
  // caught either.
  back->SetActive(false);
  EXPECT_EQ(ui.ui().Raycast(elsewhere), nullptr);
}

// Fixture with a 300 x 100 button at the centre of the canvas, spanning 390 to 690 by 910 to 1010.
// The listener counts into clicks, and SetUp ends with a frame so that the rects are laid out
// before the first press.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCounter();
    canvas = ui.MakeCanvas("Canvas");
    buttonObject = ui.MakeImage("Button", canvas, {.position = {0, 0}, .size = {300, 100}});
    label = ui.Make("Label", buttonObject, {{0, 0}, {1, 1}, {}, {}, {}});
    label->AddComponent<Image>();  // a graphic over the button passes presses up to it
    button = buttonObject->AddComponent<Button>();
    button->AddListener([this] { ++clicks; });
    ui.Frame();
  }
  // Plays a whole gesture on pointer 0. The move before the release lets the system see the
  // pointer leave the button when up lies elsewhere.
  void Press(Vector2 down, Vector2 up) {
    ui.ui().PointerDown(0, down);
    ui.ui().PointerMove(0, up);
    ui.ui().PointerUp(0, up);
  }
  // Owns the world that the raw pointers below point into, so they are good only as long as this
  // member lives.
  UiWorld ui;
  GameObject* canvas = nullptr;
  GameObject* buttonObject = nullptr;
  GameObject* label = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClickNeedsReleaseOverTheButtonWhileInteractable) {
  // A slip of a few pixels that stays on the button still counts as a click; y = 1200 in the next
  // press is past the top edge at 1010.
  Press({540, 960}, {545, 962});
  EXPECT_EQ(clicks, 1);
  Press({540, 960}, {540, 1200});  // released off the button
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  Press({540, 960}, {540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->GetComponent<Image>()->tint, button->disabledColor);
  // ClickButton obeys the same conditions as a real press and reports through its result whether a
  // click took place.
  EXPECT_FALSE(ui.ui().ClickButton(*buttonObject));
  button->SetInteractable(true);
  EXPECT_TRUE(ui.ui().ClickButton(*buttonObject));
  EXPECT_EQ(clicks, 2);
  buttonObject->SetActive(false);
  EXPECT_FALSE(ui.ui().ClickButton(*buttonObject));
  EXPECT_FALSE(ui.ui().ClickButton(*canvas));  // no button there
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, PressedTintOnlyWhileHeldOverIt) {
  ui.ui().PointerDown(0, {540, 960});
  EXPECT_EQ(button->state(), Selectable::State::Pressed);
  EXPECT_EQ(button->GetComponent<Image>()->tint, button->pressedColor);
  // The pointer is still down here; leaving the button is enough to drop the pressed state.
  ui.ui().PointerMove(0, {100, 100});
  EXPECT_EQ(button->state(), Selectable::State::Normal);
  ui.ui().PointerUp(0, {100, 100});
  ui.ui().PointerMove(UiSystem::kMousePointer, {540, 960});  // the mouse hovers
  EXPECT_EQ(button->state(), Selectable::State::Highlighted);
}

// A drag that starts on a button inside a scroll view scrolls it and cancels the click.
TEST_F(ButtonTest, DragTakenByAScrollViewCancelsTheClick) {
  auto* scroll = canvas->AddComponent<ScrollRect>();
  GameObject* content = ui.Make("Content", canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 4000}});
  buttonObject->transform().SetParent(&content->transform(), false);
  // Content hangs from the canvas top and is 4000 high, so its centre is at y = -80 and the
  // button's at 1420, which is on screen.
  RT(buttonObject).SetAnchoredPosition({0, 1500});
  scroll->content = RT(content);
  ui.Frame();
  const Vector3 before = content->transform().position();
  const Vector2 onButton{RT(buttonObject).GetWorldCorners()[0].x + 5, RT(buttonObject).GetWorldCorners()[0].y + 5};
  ui.ui().PointerDown(0, onButton);
  // The content follows the pointer, so the release at +100 is over the button again. Only the
  // drag having been taken by the scroll view keeps clicks at 0.
  ui.ui().PointerMove(0, onButton + Vector2{0, 60});
  ui.ui().PointerMove(0, onButton + Vector2{0, 100});
  ui.ui().PointerUp(0, onButton + Vector2{0, 100});
  EXPECT_EQ(clicks, 0);
  // The full 100 pixels must arrive, including the first move of 60.
  EXPECT_NEAR(content->transform().position().y - before.y, 100, 1e-3f);
}

TEST(UiActions, BoundCallsRunInOrderOnClick) {
  RegisterCounter();
  World world(World::Config{.buildFile = "tests/assets/ui/ui_build.json"});
  world.LoadScene(0);
  // The scene's objects are looked up only after a frame, because loading is carried out inside
  // RunFrame; the next test catches its load errors there.
  world.RunFrame(1.0 / 60);
  GameObject* play = GameObject::Find("Canvas/Play");
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(UiSystem::Find(world)->ClickButton(*play));
  // The 3 is the argument stored in the scene's binding, so this also shows that Add ran exactly
  // once.
  EXPECT_EQ(GameObject::Find("Counter")->GetComponent<UiTestCounter>()->total, 3);
  EXPECT_FALSE(play->activeSelf());  // the second call: GameObject.SetActive(false)
  // Written back as authored, for probes and tools.
  const Json written = play->GetComponent<Button>()->type().FindField("onClick")->Get(static_cast<Object*>(play->GetComponent<Button>()));
  EXPECT_EQ(written[0]["method"], "Add");
  EXPECT_EQ(written[0]["args"][0], 3);
}

TEST(UiActions, BadBindingsFailTheLoadNamingThem) {
  RegisterCounter();
  struct Case {
    int scene;
    // Every string must occur in the error text. The quotes kept inside "Ad" matter, since a bare
    // Ad would also match within Add.
    std::vector<std::string> mentions;
  } cases[] = {
      {1, {"unknown_method.json", "Canvas/Play", "Button.onClick", "\"Ad\"", "Add"}},
      {2, {"wrong_arity.json", "Button.onClick", "Add takes 1 argument"}},
      {3, {"unknown_component.json", "no component Rigidbody"}},
  };
  for (const Case& c : cases) {
    World world(World::Config{.buildFile = "tests/assets/ui/ui_build.json"});
    world.LoadScene(c.scene);
    try {
      world.RunFrame(1.0 / 60);
      // Reached only when the frame did not throw, so a scene that loads despite its bad binding
      // fails the test.
      ADD_FAILURE() << "scene " << c.scene << " loaded";
    } catch (const LoadError& e) {
      for (const std::string& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
    // Checked while this case's world is still alive, so an empty result comes from the failed
    // load and not from the world's destruction.
    EXPECT_EQ(GameObject::Find("Canvas"), nullptr);  // nothing half-loaded
  }
}

}  // namespace
}  // namespace evac
