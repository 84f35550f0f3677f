// InputSystem: the input phase of the frame. The platform (or a test) queues pointer events
// and the keyboard/gamepad axis; Step lays out the UI, then hands each event to the UI first
// and a press the UI did not take to the joystick, which keeps that pointer until it lifts.
//
// Coordinates are window pixels with the origin at the BOTTOM-left, y up (flip SDL's y once:
// y = height - sdlY). Pointer id UiSystem::kMousePointer (-1) is the mouse, which also hovers;
// any other id is a finger, existing from its down to its up. A touch must arrive only once
// (drop SDL's synthetic mouse events for touches).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace evac {

class Joystick;

class InputSystem final : public EngineSystem, public UiSystemHost {
 public:
  explicit InputSystem(World& world);
  static InputSystem* Find(World& world);

  UiSystem& ui() noexcept override { return ui_; }

  void PointerDown(int pointerId, float x, float y);
  void PointerMove(int pointerId, float x, float y);
  void PointerUp(int pointerId, float x, float y);
  void PointerExit(int pointerId);
  // WASD / arrows / a gamepad's left stick, each axis in [-1, 1]; (0, 0) lets go.
  void SetKeyboardAxis(float x, float y);
  Vector2 keyboardAxis() const noexcept { return keyboardAxis_; }
  // Where the last pointer event of any pointer was handled (screen pixels, origin bottom-left).
  Vector2 pointerPosition() const noexcept { return pointerPosition_; }

  // A point in window coordinates (origin top-left, y down, in units of `windowSize`: SDL's
  // window points, a touch's 0..1, a scenario's pixels) to the screen pixels the UI and the
  // joystick work in (origin bottom-left, y up, `screenSize` pixels).
  static Vector2 WindowToScreen(Vector2 windowPoint, Vector2 windowSize, Vector2 screenSize);
  // The movement keys to the axis: opposite keys cancel, a diagonal has length 1.
  static Vector2 KeyAxis(bool left, bool right, bool up, bool down);

  // Hands the queued pointer events and the keyboard axis on now. Step does this every frame;
  // input made up in the input phase after it (scenario taps) uses it to count in that frame.
  void DispatchPending();

  // Headless scenario steps: hold the joystick at a value or release it with nullopt (false
  // when there is no joystick, or it is switched off and refuses the hold), and click the
  // button at an object path (false when there is none or it is not interactable).
  static bool HoldJoystick(World& world, std::optional<Vector2> value);
  static bool ClickButton(World& world, const std::string& objectPath);

  void Step(float deltaTime) override;
  void SceneLoaded(Scene& scene) override;

 private:
  enum class Kind { Down, Move, Up, Exit };
  enum class Owner { None, Ui, Joystick };
  struct Queued {
    Kind kind;
    int pointerId;
    Vector2 position;
  };
  void Dispatch(const Queued& event);
  Joystick* LiveJoystick() const;

  World& world_;
  UiSystem ui_;
  std::vector<Queued> queue_;
  std::vector<Queued> dispatching_;  // this frame's events while they are handled
  std::map<int, Owner> owners_;
  Vector2 keyboardAxis_;
  Vector2 pointerPosition_;
};

}  // namespace evac
