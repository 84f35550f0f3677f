#include "app/GameInput.h"

#include "engine/input/InputSystem.h"
#include "engine/render/RenderView.h"
#include "engine/ui/UiSystem.h"

namespace evac {

namespace {

// A scenario's tap or drag takes the window's path: window pixels to screen pixels, then the
// mouse pointer through the UI and on to the joystick, in the frame it happens.
void ScenarioPointerAt(World& world, ScenarioPointer phase, Vector2 windowPixel, Vector2 windowSize) {
  InputSystem* input = InputSystem::Find(world);
  if (!input) return;
  const Vector2 p = InputSystem::WindowToScreen(windowPixel, windowSize, input->ui().screenSize());
  switch (phase) {
    case ScenarioPointer::Down: input->PointerDown(UiSystem::kMousePointer, p.x, p.y); break;
    case ScenarioPointer::Move: input->PointerMove(UiSystem::kMousePointer, p.x, p.y); break;
    case ScenarioPointer::Up: input->PointerUp(UiSystem::kMousePointer, p.x, p.y); break;
  }
  input->DispatchPending();
}

void ScenarioKeysDown(World& world, ScenarioKeys keys) {
  InputSystem* input = InputSystem::Find(world);
  if (!input) return;
  const Vector2 axis = InputSystem::KeyAxis(keys.left, keys.right, keys.up, keys.down);
  input->SetKeyboardAxis(axis.x, axis.y);
  input->DispatchPending();
}

void ScenarioScreenSize(World& world, Vector2 size) {
  RenderView::For(world).SetScreenSize(size);
  if (InputSystem* input = InputSystem::Find(world)) input->ui().SetScreenSize(size);
}

}  // namespace

ScenarioInput GameScenarioInput() {
  ScenarioInput input;
  input.joystick = &InputSystem::HoldJoystick;
  input.click = &InputSystem::ClickButton;
  input.pointer = &ScenarioPointerAt;
  input.keys = &ScenarioKeysDown;
  input.screenSize = &ScenarioScreenSize;
  input.floatPrefs = {"Score", "PrizeSpritePercentage"};
  return input;
}

}  // namespace evac
