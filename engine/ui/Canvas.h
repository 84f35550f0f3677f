// Canvas: the root of a tree of UI elements. A screen-space canvas covers the window and is
// scaled from the project's reference resolution (1080 x 1920); a world-space canvas is placed
// by its Transform like any object (health bars, indicators). Only root canvases (no Canvas
// above them) are laid out, sorted and hit-tested; a Canvas nested in another is a plain panel.
//
// Scaling: by default "expand": scale = min(screenW / refW, screenH / refH), so the whole
// reference rectangle always fits the window and the spare room goes to one axis. A portrait
// layout stays readable at 540x960 (scale 0.5), 1080x1920 (1.0) and on a landscape 1920x1080
// window (0.5625: canvas 3413 x 1920, full height, extra width). MatchWidthOrHeight blends the
// two ratios logarithmically by `matchWidthOrHeight` (0 = width, 1 = height).
//
// A screen-space canvas's world space is screen pixels, origin bottom-left, y up: its Transform
// is placed at the window centre and scaled by the scale factor.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;
class RectTransform;
class World;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class ScreenMatchMode { Expand, MatchWidthOrHeight, Shrink };
template <class E>
struct EnumNames;
template <>
struct EnumNames<RenderMode> {
  static constexpr const char* names[] = {"ScreenSpaceOverlay", "WorldSpace"};
};
template <>
struct EnumNames<ScreenMatchMode> {
  static constexpr const char* names[] = {"Expand", "MatchWidthOrHeight", "Shrink"};
};

class Canvas final : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;                                   // higher draws (and catches presses) on top
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.5f;                        // [Limit: 0..1] MatchWidthOrHeight only

  // Screen pixels per canvas unit (1 for world-space canvases).
  float scaleFactor() const;
  bool isRootCanvas() const;
  RectTransform& rectTransform() const;

  // Places and sizes a screen-space root canvas for the current screen (the UI system does this
  // every frame and when the screen size changes).
  void Drive();
  // The same for a canvas the caller knows to be a live root, with the screen and reference
  // resolution already looked up (the per-frame pass).
  void DriveRoot(Vector2 screen, Vector2 reference);

  // The window size in pixels, per World (default: the project's window size). Set by the platform.
  static void SetScreenSize(float width, float height);
  static Vector2 screenSize();
  // Screen point (pixels, origin bottom-left) to a point in `rect`'s local space. False for
  // world-space canvases (that needs a camera) and when the element is under no canvas.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
  // Runs the layout pass now (layout groups, canvas driving), as code that reads positions right
  // after changing the hierarchy needs.
  static void ForceUpdateCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Canvas>& t);
};

// Scale factor for a screen of `screen` pixels against the reference resolution.
float CanvasScaleFactor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);

}  // namespace evac
