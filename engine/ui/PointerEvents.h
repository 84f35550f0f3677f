// What a pointer event carries, and the handler interfaces a component implements to hear
// them. The UI system finds the handler by walking from the element under the pointer up
// through its parents (first enabled component that implements the interface wins), as a
// button's label passes its press to the button.
//
// Press goes to the IPointerDownHandler (or, failing one, the IPointerClickHandler) above the
// hit; release goes to that same object; a click follows when the release lands over the
// same click handler. Once the pointer moves `dragThreshold` pixels a drag begins on the
// IDragHandler above the pressed element; when that is another object (a scroll view under a
// button), the press is released and its click cancelled.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Object.h"

namespace evac {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;        // [Units: screen pixels, origin bottom-left]
  Vector2 pressPosition;   // where the pointer went down
  Vector2 delta;           // movement since the last event of this pointer
  bool dragging = false;
  bool eligibleForClick = false;
  ObjectId pressedObject;  // the GameObject that took the press
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& event) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& event) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& event) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& event) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace evac
