// UiSystem: the world's UI event system and layout pass. It keeps the screen size, the live
// root canvases, and per pointer what was pressed, dragged and hovered. Pointer positions
// are screen pixels with the origin at the bottom-left and y up (the platform flips window
// coordinates once). The input system owns it and feeds it first; whatever the UI does not
// take goes on to the joystick.
#pragma once

#include <map>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace evac {

class Canvas;
class Component;
class GameObject;
class Graphic;
class World;

class UiSystem {
 public:
  // The pointer id of the mouse: it hovers while no button is down. Every other id is a
  // finger, which exists only between its down and its up.
  static constexpr int kMousePointer = -1;

  explicit UiSystem(World& world);

  // The UI system of a world (null when its input system is not the engine's).
  static UiSystem* Find(World& world);

  Vector2 screenSize() const noexcept { return screenSize_; }
  void SetScreenSize(Vector2 pixels);
  Vector2 referenceResolution() const;

  // Root canvases register themselves while enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  // Every live root canvas (screen and world space), in the order they were enabled.
  std::vector<Canvas*> RootCanvases() const;
  // Screen-space root canvases, top-most first (sortingOrder, then later in the hierarchy).
  std::vector<Canvas*> ScreenCanvasesTopFirst() const;

  // Drives the canvases and lays out every live root canvas tree (layout groups included).
  void Layout();

  // The top-most live raycast-target graphic under the point, or null. Graphics that cannot be
  // seen (fully transparent, or scaled to nothing here or above) are skipped.
  Graphic* Raycast(Vector2 screenPoint);
  // All of them, top-most first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint);

  // Pointer events. PointerDown returns whether the UI took the press (something was hit);
  // a press it did not take belongs to the caller (the joystick) until it lifts.
  bool PointerDown(int pointerId, Vector2 screenPoint);
  void PointerMove(int pointerId, Vector2 screenPoint);
  void PointerUp(int pointerId, Vector2 screenPoint);
  // The mouse left the window: hover ends.
  void PointerExit(int pointerId);
  bool IsPointerOverUi(int pointerId) const;

  // Headless click of the Button on `object`: false when there is none, or it is inactive,
  // disabled or not interactable. Otherwise fires its click and returns true.
  bool ClickButton(GameObject& object);

  float dragThreshold = 10;  // [Units: screen pixels] [Limit: >= 0] movement before a drag begins

 private:
  struct Pointer {
    PointerEventData data;
    bool down = false;
    ObjectId press;   // component that took the press (down or click handler)
    ObjectId drag;    // component that will or does receive the drag
    ObjectId hover;   // component that heard enter
  };
  void UpdateHover(Pointer& p, Graphic* hit);
  Pointer& PointerFor(int id, Vector2 position);

  World& world_;
  Vector2 screenSize_;
  std::vector<ObjectId> canvases_;
  std::map<int, Pointer> pointers_;
};

// Implemented by the engine system that owns the UI system (the input system).
class UiSystemHost {
 public:
  virtual ~UiSystemHost() = default;
  virtual UiSystem& ui() noexcept = 0;
};

}  // namespace evac
