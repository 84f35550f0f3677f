// ScrollRect: a vertical scroll view. The content (a child of the viewport) is dragged up and
// down inside the viewport, kept from leaving it, and coasts after release when inertia is
// on. verticalNormalizedPosition is 0 at the bottom of the content and 1 at its top.
// FocusOn brings an item of the content into view: it waits 0.3 s of game time, then eases
// the scroll over 1 / speed seconds of real time until the item is centred (as far as the
// content allows).
#pragma once

#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace evac {

template <class T>
class TypeBuilder;
class RectTransform;

class ScrollRect : public Behaviour,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;       // default: this object's rect
  bool vertical = true;              // scrolling is vertical only; false freezes it
  bool inertia = true;
  float decelerationRate = 0.135f;   // [Units: fraction of speed kept per second] [Limit: 0..1]

  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  // The normalised position that centres `item` (clamped to the content's range).
  float NormalizedPositionFor(const RectTransform& item) const;
  // Starts bringing `item` into view (see the header note); replaces a focus still running.
  void FocusOn(RectTransform& item, float speed);
  bool focusing() const noexcept { return static_cast<bool>(focus_); }
  void StopMovement() { velocity_ = 0; }
  float velocity() const noexcept { return velocity_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;
  void Update() override;

  static void Reflect(TypeBuilder<ScrollRect>& t);

 private:
  struct Bounds {
    float minY = 0, maxY = 0;
  };
  RectTransform* View() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  // Moves the content by `dy` viewport units, kept inside the viewport; returns whether it was stopped.
  bool MoveContent(float dy);
  Routine FocusRoutine(Ref<RectTransform> item, float speed);

  bool dragging_ = false;
  float dragStartPointer_ = 0;
  float dragStartContent_ = 0;
  float velocity_ = 0;   // [Units: viewport units/s]
  float lastContentY_ = 0;
  RoutineHandle focus_;
};

}  // namespace evac
