#include "game/tutorials/CursorFollower.h"

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "game/GameTypes.h"
#include "tests/engine/ui/UiFixture.h"

namespace evac {
namespace {
using testing::UiWorld;

// The pointer is placed through the input system, as a finger or the mouse would; the image
// must land at the pointer's canvas point plus (60, -80), whatever the canvas's scale.
TEST(CursorFollower, SitsBelowRightOfThePointerInCanvasUnits) {
  for (Vector2 screen : {Vector2{1080, 1920}, Vector2{540, 960}}) {
    RegisterGameTypes();
    UiWorld ui(screen);
    GameObject* canvas = ui.MakeCanvas("Canvas");
    GameObject* cursor = ui.MakeImage("Cursor", canvas, {});
    cursor->AddComponent<CursorFollower>()->parentCanvas = canvas->GetComponent<Canvas>();
    ui.Frame();
    const Vector3 pointer = canvas->transform().TransformPoint({100, 100, 0});
    InputSystem::Find(ui.world)->PointerMove(UiSystem::kMousePointer, pointer.x, pointer.y);
    ui.Frame();
    const Vector3 placed = cursor->transform().localPosition();
    EXPECT_NEAR(placed.x, 160, 1e-3) << screen.x;
    EXPECT_NEAR(placed.y, 20, 1e-3) << screen.x;
  }
}

}  // namespace
}  // namespace evac
