#include "engine/input/Joystick.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace evac {
namespace {
constexpr float kFallbackRadius = 100;  // [Units: screen pixels] with no background to measure
}

float Joystick::radius() const {
  if (RectTransform* bg = background.Get()) {
    const float r = bg->size().x * 0.5f;
    if (r > 0) return r;
  }
  return kFallbackRadius;
}

bool Joystick::ToLocal(Vector2 screenPoint, Vector2& local) const {
  RectTransform* bg = background.Get();
  Transform* parent = bg ? bg->transform().parent() : nullptr;
  RectTransform* space = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  if (space && Canvas::ScreenPointToLocalPointInRectangle(*space, screenPoint, local)) return true;
  local = screenPoint;  // no canvas to work in: screen pixels
  return false;
}

Vector2 Joystick::Process(Vector2 raw) const {
  if (axisOptions == AxisOptions::Horizontal) raw.y = 0;
  if (axisOptions == AxisOptions::Vertical) raw.x = 0;
  const float magnitude = raw.magnitude();
  if (magnitude <= deadZone) return Vector2::zero();
  return magnitude > 1 ? raw / magnitude : raw;
}

// 8-way snapping for both axes: within 22.5 degrees of the vertical the horizontal reads 0,
// within 22.5 degrees of the horizontal the vertical reads 0; otherwise each reads its sign.
float Joystick::Snap(float value, AxisOptions axis) const {
  if (value == 0) return 0;
  const float sign = value > 0 ? 1.0f : -1.0f;
  if (axisOptions != AxisOptions::Both) return sign;
  const float angle = Vector2::Angle(input_, Vector2::up());
  if (axis == AxisOptions::Horizontal) return angle < 22.5f || angle > 157.5f ? 0.0f : sign;
  return angle > 67.5f && angle < 112.5f ? 0.0f : sign;
}

float Joystick::Horizontal() const { return snapX ? Snap(input_.x, AxisOptions::Horizontal) : input_.x; }
float Joystick::Vertical() const { return snapY ? Snap(input_.y, AxisOptions::Vertical) : input_.y; }

void Joystick::SyncHeld() {
  const bool held = isHeld();
  if (held == wasHeld_) return;
  wasHeld_ = held;
  if (held) Guarded(this, "onPointerDown", [&] { onPointerDown.Raise(); });
  else Guarded(this, "onPointerUp", [&] { onPointerUp.Raise(); });
}

void Joystick::ShowBase(bool visible) {
  if (!hideWhenReleased) return;
  if (RectTransform* bg = background.Get())
    if (bg->gameObject().activeSelf() != visible) bg->gameObject().SetActive(visible);
}

void Joystick::PlaceVisuals() {
  if (RectTransform* bg = background.Get()) {
    if (heldByPointer()) bg->SetAnchoredPosition(base_ - bg->AnchorReferencePoint());
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(input_ * (radius() * handleRange));
  }
}

void Joystick::PointerDown(int pointerId, Vector2 screenPoint) {
  if (heldByPointer() || !isActiveAndEnabled()) return;
  pointerId_ = pointerId;
  scripted_ = keyboard_ = false;
  ToLocal(screenPoint, base_);
  input_ = Vector2::zero();
  ShowBase(true);
  PlaceVisuals();
  SyncHeld();
}

void Joystick::PointerMove(int pointerId, Vector2 screenPoint) {
  if (pointerId != pointerId_) return;
  Vector2 local;
  ToLocal(screenPoint, local);
  const float r = radius();
  Vector2 raw = (local - base_) / r;
  if (axisOptions == AxisOptions::Horizontal) raw.y = 0;
  if (axisOptions == AxisOptions::Vertical) raw.x = 0;
  const float magnitude = raw.magnitude();
  if (magnitude > moveThreshold) base_ += raw.normalized() * ((magnitude - moveThreshold) * r);
  input_ = Process(raw);
  PlaceVisuals();
}

void Joystick::PointerUp(int pointerId) {
  if (pointerId != pointerId_) return;
  pointerId_ = kNoPointer;
  input_ = Vector2::zero();
  PlaceVisuals();
  ShowBase(false);
  SyncHeld();
}

void Joystick::SetHeld(Vector2 value) {
  // Switched off (a menu owns the input): a script is refused like a finger would be.
  if (!isActiveAndEnabled()) return;
  pointerId_ = kNoPointer;
  scripted_ = true;
  input_ = Process(value);
  PlaceVisuals();
  SyncHeld();
}

void Joystick::Release() {
  if (!scripted_) return;
  scripted_ = false;
  input_ = Vector2::zero();
  PlaceVisuals();
  SyncHeld();
}

void Joystick::SetKeyboardAxis(Vector2 value) {
  if (heldByPointer() || scripted_) return;
  const bool active = value != Vector2::zero();
  if (!active && !keyboard_) return;
  keyboard_ = active;
  input_ = active ? Process(value) : Vector2::zero();
  PlaceVisuals();
  SyncHeld();
}

namespace {
// The joysticks of one World that woke and are not destroyed, oldest first.
struct AwakeJoysticks {
  std::vector<Joystick*> list;
};
}  // namespace

Joystick* Joystick::Current() {
  const World* world = World::TryCurrent();
  const AwakeJoysticks* awake = world ? world->FindLocal<AwakeJoysticks>() : nullptr;
  return awake && !awake->list.empty() ? awake->list.back() : nullptr;
}

void Joystick::Awake() {
  // The newest joystick takes over; a copy that removes itself right away (a persistent
  // interface loaded twice) hands the role back to the one before it.
  World::Current().Local<AwakeJoysticks>().list.push_back(this);
  // The joystick's own pictures must never catch the presses it lives on.
  for (Graphic* g : GetComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
  ShowBase(false);
}

void Joystick::OnDisable() {
  const bool held = isHeld();
  pointerId_ = kNoPointer;
  scripted_ = keyboard_ = false;
  input_ = Vector2::zero();
  // Switched off under a finger (a menu came up): the base must not stay frozen on screen.
  PlaceVisuals();
  ShowBase(false);
  if (held) SyncHeld();
}

void Joystick::OnDestroy() {
  if (World* world = World::TryCurrent())
    if (AwakeJoysticks* awake = world->FindLocal<AwakeJoysticks>()) std::erase(awake->list, this);
}

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
  t.Field("handleRange", &Joystick::handleRange).Positive();
  t.Field("deadZone", &Joystick::deadZone).Range(0, 1);
  t.Field("moveThreshold", &Joystick::moveThreshold).Min(0);
  t.Field("axisOptions", &Joystick::axisOptions);
  t.Field("snapX", &Joystick::snapX);
  t.Field("snapY", &Joystick::snapY);
  t.Field("hideWhenReleased", &Joystick::hideWhenReleased);
  t.Field("background", &Joystick::background);
  t.Field("handle", &Joystick::handle);
  t.ReadOnly<float>("Horizontal", &Joystick::Horizontal);
  t.ReadOnly<float>("Vertical", &Joystick::Vertical);
  t.ReadOnly<bool>("isHeld", &Joystick::isHeld);
  t.Method("SetHeld", &Joystick::SetHeld);
  t.Method("Release", &Joystick::Release);
}

}  // namespace evac
