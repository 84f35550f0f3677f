/*
 * Holds a clamped value and shows it by moving the anchors of the fill and handle rects. Pointer
 * input becomes a fraction of the track, then a value, and passes through Set like changes made
 * from code. Set is where the value is stored, the visuals follow and listeners are told.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Guard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace evac {
namespace {
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
int AxisOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
}  // namespace

float Slider::Clamp(float v) const {
  v = Mathf::Clamp(v, minValue_, maxValue_);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
  // Set returns early when the value itself is unchanged, yet its fraction of the range has moved.
  // The same holds for the maximum: raising it from 10 to 20 at value 5 takes the fill from 0.5 to
  // 0.25.
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}
void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::Set(float v, bool notify) {
  const float clamped = Clamp(v);
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  // Listeners hear changes once the slider is awake; values set while loading are silent.
  if (!notify || !awake_) return;
  onValueChanged.Invoke(this, "onValueChanged");
  // Iterates over a copy, so a listener may add or clear listeners during the call. Each one is
  // given value_ as it stands at its turn, which may be newer if an earlier listener set the
  // slider.
  const auto listeners = listeners_;
  for (const auto& listener : listeners) Guarded(this, "onValueChanged", [&] { listener(value_); });
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int axis = AxisOf(direction);
  const bool reversed = Reversed(direction);
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 lo = Vector2::zero(), hi = Vector2::one();
    // The fill grows from the far end: at n = 0.25 it spans 0.75..1 instead of 0..0.25.
    if (reversed) lo[axis] = 1 - n;
    else hi[axis] = n;
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 lo = Vector2::zero(), hi = Vector2::one();
    lo[axis] = hi[axis] = reversed ? 1 - n : n;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
  if (!IsInteractable()) return;
  // The fill's parent is the track the value runs along; the slider's own rect otherwise.
  RectTransform* track = nullptr;
  if (RectTransform* fill = fillRect.Get()) track = fill->transform().parent() ? fill->transform().parent()->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Vector2 local;
  if (!Canvas::ScreenPointToLocalPointInRectangle(*track, screenPoint, local)) return;
  const Rect r = track->rect();
  const int axis = AxisOf(direction);
  const float length = axis == 0 ? r.width : r.height;
  if (length <= 0) return;
  // On a track 200 wide starting at -100, a local x of 50 gives 150 / 200 = 0.75, or 0.25 when
  // reversed.
  float t = (local[axis] - r.min()[axis]) / length;
  if (Reversed(direction)) t = 1 - t;
  SetNormalizedValue(Mathf::Clamp01(t));
}

void Slider::OnPointerDown(const PointerEventData& event) {
  Selectable::OnPointerDown(event);
  SetFromPointer(event.position);
}
void Slider::OnDrag(const PointerEventData& event) { SetFromPointer(event.position); }

void Slider::Awake() {
  Selectable::Awake();
  awake_ = true;
  // Needed even if no value was set: Set skips the visuals when the value equals the one already
  // held.
  UpdateVisuals();
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("direction", &Slider::direction);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Property<float>("minValue", &Slider::minValue, &Slider::SetMinValue);
  t.Property<float>("maxValue", &Slider::maxValue, &Slider::SetMaxValue);
  // The setter clamps to the range held at that moment, so with the default 0..1 a value of 50 set
  // before maxValue becomes 1.
  t.Property<float>("value", &Slider::value, &Slider::SetValue);
  t.ReadOnly<float>("normalizedValue", &Slider::normalizedValue);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Method("SetValue", &Slider::SetValue);
}

}  // namespace evac
