/*
 * Queues pointer events as they arrive and hands them out in order during Step, after the UI
 * layout. A press goes to the UI first and then to a free live joystick; owners_ remembers who
 * took it, so later moves and the release reach the same receiver. The keyboard axis is kept as a
 * state, not queued, and is passed to the joystick after the pointer events.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Joystick.h"

namespace evac {

InputSystem::InputSystem(World& world) : world_(world), ui_(world) {}

// Null when the input slot is empty or holds another kind of system.
InputSystem* InputSystem::Find(World& world) { return dynamic_cast<InputSystem*>(world.system(SystemSlot::Input)); }

void InputSystem::PointerDown(int pointerId, float x, float y) { queue_.push_back({Kind::Down, pointerId, {x, y}}); }
void InputSystem::PointerMove(int pointerId, float x, float y) { queue_.push_back({Kind::Move, pointerId, {x, y}}); }
void InputSystem::PointerUp(int pointerId, float x, float y) { queue_.push_back({Kind::Up, pointerId, {x, y}}); }
void InputSystem::PointerExit(int pointerId) { queue_.push_back({Kind::Exit, pointerId, {}}); }
void InputSystem::SetKeyboardAxis(float x, float y) {
  // The length is limited too, so (1, 1) becomes about (0.71, 0.71) and a diagonal is no stronger
  // than a straight push.
  keyboardAxis_ = Vector2::ClampMagnitude({Mathf::Clamp(x, -1, 1), Mathf::Clamp(y, -1, 1)}, 1);
}

Joystick* InputSystem::LiveJoystick() const {
  Joystick* j = Joystick::Current();
  return j && j->isActiveAndEnabled() ? j : nullptr;
}

void InputSystem::Dispatch(const Queued& e) {
  // An unknown pointer gets an entry owned by None here; Up, or Exit without an owner, erases it
  // again.
  Owner& owner = owners_[e.pointerId];
  // Exit carries no real position, so the last known one is kept.
  if (e.kind != Kind::Exit) pointerPosition_ = e.position;
  switch (e.kind) {
    case Kind::Down:
      if (owner != Owner::None) break;  // a second down without an up: keep the first owner
      if (ui_.PointerDown(e.pointerId, e.position)) {
        // Claiming the pointer for the UI keeps a press on a control from also moving the
        // joystick.
        owner = Owner::Ui;
      } else if (Joystick* j = LiveJoystick(); j && !j->heldByPointer()) {
        j->PointerDown(e.pointerId, e.position);
        owner = Owner::Joystick;
      }
      break;
    case Kind::Move:
      if (owner == Owner::Joystick) {
        // The joystick is looked up for each event, since it may have been disabled since the
        // press.
        if (Joystick* j = LiveJoystick()) j->PointerMove(e.pointerId, e.position);
      } else {
        ui_.PointerMove(e.pointerId, e.position);  // drags, or the mouse hovering
      }
      break;
    case Kind::Up:
      if (owner == Owner::Joystick) {
        if (Joystick* j = LiveJoystick()) j->PointerUp(e.pointerId);
      } else if (owner == Owner::Ui) {
        ui_.PointerUp(e.pointerId, e.position);
      }
      owners_.erase(e.pointerId);
      break;
    case Kind::Exit:
      ui_.PointerExit(e.pointerId);
      // A pointer that leaves while pressed keeps its owner, so its later Up is still delivered.
      if (owner == Owner::None) owners_.erase(e.pointerId);
      break;
  }
}

bool InputSystem::HoldJoystick(World&, std::optional<Vector2> value) {
  Joystick* j = Joystick::Current();
  if (!j) return false;
  // No value means let go, which succeeds whenever a joystick exists.
  if (!value) {
    j->Release();
    return true;
  }
  j->SetHeld(*value);
  // The joystick itself reports whether the hold took effect.
  return j->isHeld();
}

bool InputSystem::ClickButton(World& world, const std::string& objectPath) {
  GameObject* go = GameObject::Find(objectPath);
  UiSystem* ui = UiSystem::Find(world);
  return go && ui && ui->ClickButton(*go);
}

Vector2 InputSystem::WindowToScreen(Vector2 p, Vector2 windowSize, Vector2 screenSize) {
  const float sx = windowSize.x > 0 ? screenSize.x / windowSize.x : 1;
  const float sy = windowSize.y > 0 ? screenSize.y / windowSize.y : 1;
  // Window y grows downwards and screen y upwards. With a 100x200 window and a 200x400 screen,
  // (10, 20) becomes (20, 360). An empty window dimension falls back to scale 1.
  return {p.x * sx, screenSize.y - p.y * sy};
}

Vector2 InputSystem::KeyAxis(bool left, bool right, bool up, bool down) {
  Vector2 axis;
  if (left) axis.x -= 1;
  if (right) axis.x += 1;
  if (up) axis.y += 1;
  if (down) axis.y -= 1;
  // Opposite keys cancel to 0; two perpendicular keys give squared length 2 and are normalized to
  // length 1.
  return axis.sqrMagnitude() > 1 ? axis.normalized() : axis;
}

void InputSystem::DispatchPending() {
  // Handlers may queue more input (tests, tools): those wait for the next round.
  // The two lists trade places each round, so neither gives up its room.
  dispatching_.swap(queue_);
  for (const Queued& e : dispatching_) Dispatch(e);
  dispatching_.clear();
  if (Joystick* j = LiveJoystick()) j->SetKeyboardAxis(keyboardAxis_);
}

void InputSystem::Step(float) {
  // Layout comes first so pointer events meet the UI as laid out for this step.
  ui_.Layout();
  DispatchPending();
}

void InputSystem::SceneLoaded(Scene&) {
  // Pointers held across a load belonged to objects that are gone.
  for (auto& [id, owner] : owners_)
    if (owner == Owner::Joystick) owner = Owner::None;
}

}  // namespace evac
