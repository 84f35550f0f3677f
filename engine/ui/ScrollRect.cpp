/*
 * Scrolls content vertically by measuring it and the viewport in the viewport's local space and
 * shifting the content's anchored position by the difference. Drags, coasting and focus moves all
 * end in MoveContent, which holds the allowed range. OnBeginDrag records the start points that
 * OnDrag works from, while Update samples the speed of a drag and spends it once the drag ends. A
 * focus runs as a coroutine that sets the normalised position, which also clears velocity_ so that
 * coasting does not pull against it.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace evac {

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  RectTransform* view = View();
  if (!view) return {};
  const Rect r = view->rect();
  return {r.yMin(), r.yMax()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* view = View();
  RectTransform* c = content.Get();
  if (!view || !c) return {};
  const auto corners = c->GetWorldCorners();
  const float a = view->WorldToLocal(corners[0]).y, b = view->WorldToLocal(corners[1]).y;
  return {Mathf::Min(a, b), Mathf::Max(a, b)};
}

// How far the content's bottom lies below the viewport's, as a share of the hidden height. With a
// viewport of 0..400 and content of -600..400, hidden is 600 and the result is 600 / 600 = 1, the
// top.
float ScrollRect::verticalNormalizedPosition() const {
  const Bounds view = ViewBounds(), c = ContentBounds();
  const float hidden = (c.maxY - c.minY) - (view.maxY - view.minY);
  if (hidden <= 0) return view.minY > c.minY ? 1.0f : 0.0f;
  return (view.minY - c.minY) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  const Bounds view = ViewBounds(), c = ContentBounds();
  const float hidden = (c.maxY - c.minY) - (view.maxY - view.minY);
  if (hidden <= 0) return;
  const float targetMin = view.minY - Mathf::Clamp01(value) * hidden;
  MoveContent(targetMin - c.minY);
  velocity_ = 0;
}

float ScrollRect::NormalizedPositionFor(const RectTransform& item) const {
  RectTransform* view = View();
  if (!view) return 0;
  const Bounds v = ViewBounds(), c = ContentBounds();
  const float hidden = (c.maxY - c.minY) - (v.maxY - v.minY);
  if (hidden <= 0) return verticalNormalizedPosition();
  const auto corners = item.GetWorldCorners();
  const float itemCentre = (view->WorldToLocal(corners[0]).y + view->WorldToLocal(corners[1]).y) * 0.5f;
  // The move that would centre the item. With a viewport of 0..400, content of -600..400 and an
  // item centre of -100, shift is 300, the content's bottom would land at -300 and the result is
  // 300 / 600 = 0.5.
  const float shift = (v.minY + v.maxY) * 0.5f - itemCentre;
  return Mathf::Clamp01((v.minY - (c.minY + shift)) / hidden);
}

bool ScrollRect::MoveContent(float dy) {
  RectTransform* c = content.Get();
  if (!c || dy == 0) return false;
  const Bounds view = ViewBounds(), bounds = ContentBounds();
  const float height = bounds.maxY - bounds.minY, viewHeight = view.maxY - view.minY;
  // Allowed range of the content's bottom edge.
  float lo = view.minY - (height - viewHeight), hi = view.minY;
  if (height <= viewHeight) lo = hi = view.maxY - height;  // short content sits at the top
  const float wanted = bounds.minY + dy;
  const float clamped = Mathf::Clamp(wanted, lo, hi);
  // Viewport units to the content's parent units (the viewport is that parent).
  const Vector2 p = c->anchoredPosition();
  c->SetAnchoredPosition({p.x, p.y + (clamped - bounds.minY)});
  // True when the limit changed the move, which Update takes as the sign to stop coasting.
  return clamped != wanted;
}

void ScrollRect::OnPointerDown(const PointerEventData&) { velocity_ = 0; }

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
  RectTransform* view = View();
  if (!vertical || !view || !content) return;
  Vector2 local;
  // From where the finger went down, so the content stays under it past the drag threshold.
  if (!Canvas::ScreenPointToLocalPointInRectangle(*view, event.pressPosition, local)) return;
  if (focus_) StopCoroutine(focus_);
  dragging_ = true;
  dragStartPointer_ = local.y;
  dragStartContent_ = ContentBounds().minY;
  lastContentY_ = dragStartContent_;
  velocity_ = 0;
}

void ScrollRect::OnDrag(const PointerEventData& event) {
  RectTransform* view = View();
  if (!dragging_ || !view) return;
  Vector2 local;
  if (!Canvas::ScreenPointToLocalPointInRectangle(*view, event.position, local)) return;
  // Measured from the start of the drag, not from the last event, so a finger that overshoots an
  // edge and comes back finds the same spot of the content under it.
  const float target = dragStartContent_ + (local.y - dragStartPointer_);
  MoveContent(target - ContentBounds().minY);
}

// velocity_ is kept here for Update to coast on.
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::Update() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  if (dt <= 0) return;
  const float y = ContentBounds().minY;
  if (dragging_) {
    // Smooths the speed so that one jerky frame does not decide the throw: at a dt of 0.02 it
    // moves 20% of the way to the new sample, and from 0.1 s up it takes the sample whole.
    velocity_ = Mathf::LerpUnclamped(velocity_, (y - lastContentY_) / dt, Mathf::Min(1.0f, dt * 10));
  } else if (inertia && velocity_ != 0) {
    // The power of dt makes the decay independent of frame rate: at 0.135, 1000 units/s falls to
    // 135 after one second.
    velocity_ *= std::pow(decelerationRate, dt);
    if (Mathf::Abs(velocity_) < 1) velocity_ = 0;
    if (MoveContent(velocity_ * dt)) velocity_ = 0;
  } else {
    velocity_ = 0;
  }
  lastContentY_ = ContentBounds().minY;
}

void ScrollRect::FocusOn(RectTransform& item, float speed) {
  if (focus_) StopCoroutine(focus_);
  focus_ = StartCoroutine(FocusRoutine(Ref<RectTransform>(item), speed));
}

Routine ScrollRect::FocusRoutine(Ref<RectTransform> item, float speed) {
  co_await WaitForSeconds(0.3);
  velocity_ = 0;
  const float from = verticalNormalizedPosition();
  const float duration = speed > 0 ? 1.0f / speed : 0.0f;
  float elapsed = 0;
  while (true) {
    elapsed += Time::unscaledDeltaTime();
    // With a zero duration t is 1 at once, so the first pass jumps to the target and the loop
    // ends.
    const float t = duration > 0 ? Mathf::Clamp01(elapsed / duration) : 1.0f;
    // The target is taken again each frame: rows may still be arriving in the content.
    Canvas::ForceUpdateCanvases();
    const float to = NormalizedPositionFor(*item);
    SetVerticalNormalizedPosition(Mathf::LerpUnclamped(from, to, Mathf::SmoothStep(0, 1, t)));
    if (t >= 1) break;
    co_await NextFrame();
  }
  focus_ = {};
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content);
  t.Field("viewport", &ScrollRect::viewport);
  t.Field("vertical", &ScrollRect::vertical);
  t.Field("inertia", &ScrollRect::inertia);
  t.Field("decelerationRate", &ScrollRect::decelerationRate).Range(0, 1);
  t.Property<float>("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                    &ScrollRect::SetVerticalNormalizedPosition)
      .State();
}

}  // namespace evac
