// Joystick: the on-screen dynamic joystick. A press outside the UI shows it where the finger
// landed, and that finger owns it until it lifts. Horizontal() and Vertical() are the finger's
// offset from the base over the base's radius (half the background's width), clamped to length
// 1, zero inside the dead zone, with optional 8-way snapping; past `moveThreshold` radii the
// base follows the finger. The handle is drawn at offset x radius x handleRange. Releasing
// returns both values to 0.
//
// Desktop keys / a gamepad stick (InputSystem::SetKeyboardAxis) drive the same values while no
// finger holds it, and headless scenarios hold it with SetHeld / Release. Every way of holding
// raises onPointerDown when the joystick becomes held and onPointerUp when it is let go.
#pragma once

#include <vector>

#include "engine/event/Event.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class RectTransform;

enum class AxisOptions { Both, Horizontal, Vertical };
template <class E>
struct EnumNames;
template <>
struct EnumNames<AxisOptions> {
  static constexpr const char* names[] = {"Both", "Horizontal", "Vertical"};
};

class Joystick : public Behaviour {
 public:
  // The live joystick of the current World: the newest one that woke and is not destroyed
  // (nullptr when there is none, or no World).
  static Joystick* Current();

  float handleRange = 1;         // [Units: radii] [Limit: > 0] how far the handle is drawn from the base
  float deadZone = 0;            // [Units: radii] [Limit: 0..1] offsets up to this read as zero
  float moveThreshold = 1;       // [Units: radii] [Limit: >= 0] beyond this the base follows the finger
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;            // Horizontal() reads -1, 0 or 1
  bool snapY = false;            // Vertical() reads -1, 0 or 1
  bool hideWhenReleased = true;  // the background shows only while a finger holds it
  Ref<RectTransform> background;
  Ref<RectTransform> handle;     // a child of the background, anchored at its centre

  Event<> onPointerDown;
  Event<> onPointerUp;

  float Horizontal() const;
  float Vertical() const;
  Vector2 Direction() const { return {Horizontal(), Vertical()}; }
  // The processed offset before snapping.
  Vector2 input() const noexcept { return input_; }
  bool isHeld() const noexcept { return pointerId_ != kNoPointer || scripted_ || keyboard_; }
  bool heldByPointer() const noexcept { return pointerId_ != kNoPointer; }
  int pointerId() const noexcept { return pointerId_; }
  // The base's radius in its working space (canvas units of the background's parent).
  float radius() const;
  // Where the base is, in the background's parent space.
  Vector2 basePosition() const noexcept { return base_; }

  // A finger (screen pixels, origin bottom-left). Called by the input system for presses
  // the UI did not take.
  void PointerDown(int pointerId, Vector2 screenPoint);
  void PointerMove(int pointerId, Vector2 screenPoint);
  void PointerUp(int pointerId);

  // Headless: hold the stick at `value` (an offset in radii, processed like a finger's) until
  // Release. Ignored while the joystick is switched off, as a finger's press is.
  void SetHeld(Vector2 value);
  void Release();

  // Keys / gamepad: a zero axis lets go. Ignored while a finger or a scenario holds it.
  void SetKeyboardAxis(Vector2 value);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Joystick>& t);

 private:
  static constexpr int kNoPointer = -1000000;
  Vector2 Process(Vector2 raw) const;
  float Snap(float value, AxisOptions axis) const;
  bool ToLocal(Vector2 screenPoint, Vector2& local) const;
  void SyncHeld();  // raises the hooks on a change of isHeld()
  void ShowBase(bool visible);
  void PlaceVisuals();

  Vector2 input_;
  Vector2 base_;
  int pointerId_ = kNoPointer;
  bool scripted_ = false;
  bool keyboard_ = false;
  bool wasHeld_ = false;
};

}  // namespace evac
