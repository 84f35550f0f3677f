/*
 * Drives the on-screen joystick with simulated fingers, keyboard axes and direct SetHeld calls,
 * then reads its value, handle, base and up/down hooks. Pointer and keyboard calls are picked up
 * by the next Frame, so a test sends input, runs a frame and only then checks. SetHeld, Release
 * and SetEnabled show their effect at once, without a frame.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

namespace evac {
namespace {
using testing::Layout;
using testing::RT;
using testing::UiWorld;

struct Hooks {
  int downs = 0, ups = 0;
  void Down() { ++downs; }
  void Up() { ++ups; }
};

// A full-screen joystick area on a 1080 x 1920 canvas (scale 1: canvas units are pixels) with
// a 200-wide background (radius 100) and a handle.
class JoystickWorld {
 public:
  JoystickWorld() {
    canvas = ui.MakeCanvas("Canvas");
    area = ui.Make("JoystickArea", canvas, {{0, 0}, {1, 1}, {}, {}, {}});
    GameObject* bg = ui.MakeImage("Background", area, {.size = {200, 200}});
    // The handle is a child of the background, so it moves along with the base and its anchored
    // position is the offset from it.
    GameObject* knob = ui.MakeImage("Handle", bg, {.size = {100, 100}});
    joystick = area->AddComponent<Joystick>();
    joystick->background = RT(bg);
    joystick->handle = RT(knob);
    joystick->onPointerDown.Subscribe(&hooks, &Hooks::Down);
    joystick->onPointerUp.Subscribe(&hooks, &Hooks::Up);
    input = InputSystem::Find(ui.world);
    // Runs one frame so that the joystick and its layout are set up before a test sends input.
    ui.Frame();
  }
  Vector2 Value() const { return {joystick->Horizontal(), joystick->Vertical()}; }

  UiWorld ui;
  GameObject* canvas = nullptr;
  GameObject* area = nullptr;
  Joystick* joystick = nullptr;
  InputSystem* input = nullptr;
  Hooks hooks;
};

void ExpectVec(Vector2 got, Vector2 want, const char* what, const char* field) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what << " " << field;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what << " " << field;
}

// The value is the finger's offset from the press divided by the radius of 100. An offset of (300,
// 400) is 5 radii long and clamps to (0.6, 0.8); with a handle range of 0.5 the handle stops at
// (30, 40).
TEST(JoystickValues, FingerOffsetOverRadius) {
  // Rows name only what differs from these defaults. The threshold is counted in radii: at the
  // default 10 no row moves the base, while at 1 a finger 300 pixels out drags it the 200 pixels
  // beyond one radius.
  struct Case {
    const char* what;
    AxisOptions axis = AxisOptions::Both;
    float deadZone = 0;
    float moveThreshold = 10;
    float handleRange = 1;
    bool snap = false;
    Vector2 move;
    Vector2 value;
    Vector2 handle;
    Vector2 baseShift;
  } cases[] = {
      {.what = "half way right", .move = {50, 0}, .value = {0.5f, 0}, .handle = {50, 0}},
      {.what = "inside the dead zone", .deadZone = 0.2f, .move = {15, 0}, .value = {0, 0}},
      {.what = "past the dead zone, not rescaled", .deadZone = 0.2f, .move = {30, 0}, .value = {0.3f, 0}, .handle = {30, 0}},
      {.what = "clamped to length 1; handle range", .handleRange = 0.5f, .move = {300, 400}, .value = {0.6f, 0.8f}, .handle = {30, 40}},
      {.what = "horizontal only", .axis = AxisOptions::Horizontal, .move = {30, 80}, .value = {0.3f, 0}, .handle = {30, 0}},
      {.what = "vertical only", .axis = AxisOptions::Vertical, .move = {30, 80}, .value = {0, 0.8f}, .handle = {0, 80}},
      {.what = "snap near horizontal", .snap = true, .move = {50, 10}, .value = {1, 0}},
      {.what = "snap diagonal", .snap = true, .move = {50, 45}, .value = {1, 1}},
      {.what = "snap small offset", .snap = true, .move = {0, -20}, .value = {0, -1}},
      {.what = "base follows past the threshold", .moveThreshold = 1, .move = {300, 0}, .value = {1, 0}, .handle = {100, 0}, .baseShift = {200, 0}},
      {.what = "base stays within the threshold", .moveThreshold = 1, .move = {-60, 80}, .value = {-0.6f, 0.8f}, .handle = {-60, 80}},
  };
  for (const Case& c : cases) {
    // A new world for each row, so the hook counts start at 0 and no earlier drag has moved the
    // base.
    JoystickWorld w;
    Joystick& j = *w.joystick;
    j.axisOptions = c.axis;
    j.deadZone = c.deadZone;
    j.moveThreshold = c.moveThreshold;
    j.handleRange = c.handleRange;
    j.snapX = j.snapY = c.snap;
    // The press alone brings the base under the finger, and the move is then measured from there.
    w.input->PointerDown(3, 300, 500);
    w.ui.Frame();
    ASSERT_TRUE(j.heldByPointer()) << c.what;
    const Vector2 base = j.basePosition();
    ExpectVec(base, {300, 500}, c.what, "base at the press");  // the area's pivot is its bottom-left
    w.input->PointerMove(3, 300 + c.move.x, 500 + c.move.y);
    w.ui.Frame();
    ExpectVec(w.Value(), c.value, c.what, "value");
    // The snap rows give no handle position, so there is nothing to compare.
    if (!c.snap) ExpectVec(j.handle->anchoredPosition(), c.handle, c.what, "handle");
    ExpectVec(j.basePosition() - base, c.baseShift, c.what, "base shift");
    w.input->PointerUp(3, 300 + c.move.x, 500 + c.move.y);
    w.ui.Frame();
    ExpectVec(w.Value(), {0, 0}, c.what, "released");
    EXPECT_EQ(w.hooks.downs, 1) << c.what;
    EXPECT_EQ(w.hooks.ups, 1) << c.what;
  }
}

TEST(JoystickInstance, ACopyThatRemovesItselfHandsTheRoleBackAndEachWorldHasItsOwn) {
  JoystickWorld w;
  ASSERT_EQ(Joystick::Current(), w.joystick);
  GameObject* copy = w.ui.world.CreateGameObject("Copy");
  copy->AddComponent<Joystick>();
  EXPECT_NE(Joystick::Current(), w.joystick) << "the newest joystick takes over";
  w.ui.world.Destroy(copy);
  // The frame carries out the destruction, and with it the return of the role to the earlier
  // joystick.
  w.ui.world.RunFrame(1.0 / 60);
  EXPECT_EQ(Joystick::Current(), w.joystick);
  {
    // Creating a world makes it the current one, and Joystick::Current answers for the current
    // world.
    UiWorld fresh;  // current while it lives
    EXPECT_EQ(Joystick::Current(), nullptr) << "another World does not see this one's joystick";
  }
  EXPECT_EQ(Joystick::Current(), w.joystick);
}

TEST(JoystickHold, ScenarioAndKeyboardHoldRaiseTheHooksOnce) {
  JoystickWorld w;
  Joystick& j = *w.joystick;
  j.SetHeld({0.3f, -0.4f});
  // Holding again while held must not raise the down hook a second time.
  j.SetHeld({0.3f, -0.4f});
  ExpectVec(w.Value(), {0.3f, -0.4f}, "held", "value");
  EXPECT_TRUE(j.isHeld());
  // (3, 4) has length 5, so it scales down to (0.6, 0.8).
  j.SetHeld({3, 4});  // an offset past the rim reads as the rim
  ExpectVec(w.Value(), {0.6f, 0.8f}, "held far", "value");
  j.Release();
  ExpectVec(w.Value(), {0, 0}, "released", "value");
  EXPECT_EQ(w.hooks.downs, 1);
  EXPECT_EQ(w.hooks.ups, 1);

  w.input->SetKeyboardAxis(0, 1);
  // Two frames with the key down are still one hold, so the down count rises by one.
  w.ui.Frame();
  w.ui.Frame();
  ExpectVec(w.Value(), {0, 1}, "keys", "value");
  EXPECT_EQ(w.hooks.downs, 2);
  // A finger takes over from the keys and keeps the joystick held.
  w.input->PointerDown(0, 540, 960);
  // 50 pixels left over a radius of 100 gives -0.5; the key's upward 1 no longer shows.
  w.input->PointerMove(0, 540 - 50, 960);
  w.ui.Frame();
  ExpectVec(w.Value(), {-0.5f, 0}, "finger over keys", "value");
  EXPECT_EQ(w.hooks.downs, 2);
  // Keys and finger let go before the same frame, which ends the hold with a single up hook.
  w.input->SetKeyboardAxis(0, 0);
  w.input->PointerUp(0, 490, 960);
  w.ui.Frame();
  ExpectVec(w.Value(), {0, 0}, "all let go", "value");
  EXPECT_EQ(w.hooks.ups, 2);
}

TEST(JoystickHold, APressTakenByTheUiLeavesTheJoystickAlone) {
  JoystickWorld w;
  // The button's centre lies 500 below the canvas centre (540, 960), at pixel (540, 460), which is
  // where the first finger presses.
  GameObject* buttonObject = w.ui.MakeImage("Button", w.canvas, {.position = {0, -500}, .size = {300, 120}});
  int clicks = 0;
  buttonObject->AddComponent<Button>()->AddListener([&] { ++clicks; });
  w.ui.Frame();
  w.input->PointerDown(1, 540, 960 - 500);
  // 80 pixels aside is still within the button's half width of 150.
  w.input->PointerMove(1, 540 + 80, 960 - 500);
  w.ui.Frame();
  EXPECT_FALSE(w.joystick->isHeld());
  ExpectVec(w.Value(), {0, 0}, "press on the button", "value");
  // A second finger outside the UI holds the joystick while the first stays on the button.
  w.input->PointerDown(2, 200, 1500);
  w.input->PointerMove(2, 200, 1500 + 100);
  w.ui.Frame();
  ExpectVec(w.Value(), {0, 1}, "second finger", "value");
  // Lifting the first finger completes the click and must not end the hold of the second.
  w.input->PointerUp(1, 540, 960 - 500);
  w.ui.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(w.joystick->isHeld());
  EXPECT_EQ(w.hooks.downs, 1);
}

// A menu switches the joystick off while a finger holds it: it lets go at once (one up hook),
// hides its base, and refuses every way of holding until it is switched on again; the finger
// that was down before does not pick it back up, a new press does.
TEST(JoystickHold, SwitchedOffItLetsGoHidesAndRefusesEveryWayOfHolding) {
  JoystickWorld w;
  Joystick& j = *w.joystick;
  GameObject& base = j.background->gameObject();
  w.input->PointerDown(0, 540, 960);
  w.input->PointerMove(0, 540, 960 + 50);
  w.ui.Frame();
  ASSERT_TRUE(j.isHeld());
  ASSERT_TRUE(base.activeSelf());

  // No frame runs before the checks below, so letting go has to happen inside SetEnabled.
  j.SetEnabled(false);
  EXPECT_FALSE(j.isHeld());
  EXPECT_FALSE(base.activeSelf());
  ExpectVec(w.Value(), {0, 0}, "switched off", "value");
  EXPECT_EQ(w.hooks.ups, 1);

  // Tries the old finger, a new finger, the keys and SetHeld in turn while the joystick is off.
  w.input->PointerMove(0, 540, 960 + 100);
  w.input->PointerDown(1, 200, 300);
  w.input->SetKeyboardAxis(1, 0);
  w.ui.Frame();
  j.SetHeld({0, 1});
  EXPECT_FALSE(j.isHeld());
  EXPECT_FALSE(base.activeSelf());
  ExpectVec(w.Value(), {0, 0}, "refused while off", "value");
  // Clears the keys and the second finger, so that only the finger from before the switch is still
  // down when the joystick comes back.
  w.input->SetKeyboardAxis(0, 0);
  w.input->PointerUp(1, 200, 300);

  j.SetEnabled(true);
  w.input->PointerMove(0, 540, 960 + 80);
  w.ui.Frame();
  EXPECT_FALSE(j.isHeld()) << "the finger from before the menu stays out";
  w.input->PointerUp(0, 540, 960 + 80);
  w.input->PointerDown(2, 300, 400);
  w.input->PointerMove(2, 300 + 100, 400);
  w.ui.Frame();
  ExpectVec(w.Value(), {1, 0}, "a new press after", "value");
  EXPECT_TRUE(base.activeSelf());
  // The first press and the new one; none of the refused attempts raised the hook.
  EXPECT_EQ(w.hooks.downs, 2);
}

}  // namespace
}  // namespace evac
