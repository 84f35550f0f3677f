/*
 * Derives a scale from the screen size and the reference resolution, writes it with the matching
 * rect to a root canvas, and keeps enabled canvases registered with the World's UI system. Both
 * sizes come from the UI system when there is one, else from the project settings, so scaling
 * works without it. Driving sets the root's size fields, and the layout of the elements below then
 * reads its size from them.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/assets/ProjectSettings.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/ExactComponent.h"

namespace evac {

float CanvasScaleFactor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
  // A zero size would divide by zero here or feed log2 a zero below, so such input gives the
  // neutral scale 1.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  const float wx = screen.x / reference.x, hy = screen.y / reference.y;
  switch (mode) {
    case ScreenMatchMode::Expand: return Mathf::Min(wx, hy);
    case ScreenMatchMode::Shrink: return Mathf::Max(wx, hy);
    case ScreenMatchMode::MatchWidthOrHeight: {
      const float m = Mathf::Clamp01(match);
      // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at
      // m = 0.5 give exp2(0) = 1, where a plain average would give 1.25.
      return std::exp2(Mathf::LerpUnclamped(std::log2(wx), std::log2(hy), m));
    }
  }
  return 1;
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (ExactComponent<Canvas>(t->gameObject())) return false;
  return true;
}

RectTransform& Canvas::rectTransform() const { return Deref(RectTransform::On(gameObject())); }

float Canvas::scaleFactor() const {
  // A nested canvas also reports 1, not the factor of the root above it.
  if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return 1;
  UiSystem* ui = UiSystem::Find(World::Current());
  const Vector2 reference = ui ? ui->referenceResolution() : World::Current().project().referenceResolution;
  return CanvasScaleFactor(screenSize(), reference, screenMatchMode, matchWidthOrHeight);
}

void Canvas::Drive() {
  if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
  UiSystem* ui = UiSystem::Find(World::Current());
  DriveRoot(screenSize(), ui ? ui->referenceResolution() : World::Current().project().referenceResolution);
}

void Canvas::DriveRoot(Vector2 screen, Vector2 reference) {
  auto* rt = RectTransform::On(gameObject());
  if (!rt || renderMode != RenderMode::ScreenSpaceOverlay) return;
  const float s = CanvasScaleFactor(screen, reference, screenMatchMode, matchWidthOrHeight);
  // Screen pixels are this canvas's world space: centred on the window, one canvas unit = s pixels.
  Transform& t = transform();
  if (t.localScale() != Vector3{s, s, 1}) t.SetLocalScale({s, s, 1});
  if (t.localRotation() != Quaternion::identity()) t.SetLocalRotation(Quaternion::identity());
  // Equal anchors make sizeDelta the whole size. The position stays in pixels while the size is
  // divided by s: a 540 x 960 screen against 1080 x 1920 has s = 0.5, position (270, 480) and size
  // 1080 x 1920.
  rt->Drive({0, 0}, {0, 0}, {0.5f, 0.5f}, screen * 0.5f, screen / s);
}

void Canvas::SetScreenSize(float width, float height) {
  if (UiSystem* ui = UiSystem::Find(World::Current())) ui->SetScreenSize({width, height});
}

Vector2 Canvas::screenSize() {
  World& world = World::Current();
  if (UiSystem* ui = UiSystem::Find(world)) return ui->screenSize();
  return world.project().windowSize;
}

bool Canvas::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint) {
  Canvas* root = nullptr;
  // Each canvas found replaces the last, so the topmost one decides. On failure localPoint is left
  // untouched.
  for (Transform* t = &rect.transform(); t; t = t->parent())
    if (auto* c = ExactComponent<Canvas>(t->gameObject())) root = c;
  if (!root || root->renderMode != RenderMode::ScreenSpaceOverlay) return false;
  rect.EnsureLayout();
  localPoint = rect.WorldToLocal({screenPoint.x, screenPoint.y, 0});
  return true;
}

void Canvas::ForceUpdateCanvases() {
  if (UiSystem* ui = UiSystem::Find(World::Current())) ui->Layout();
}

void Canvas::Awake() {
  if (!RectTransform::On(gameObject())) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::Find(World::Current())) ui->AddCanvas(*this);
  // Driving comes before the tree layout, which would otherwise place the children against the old
  // size. The explicit layout is still needed, as Drive skips world-space and nested canvases.
  Drive();
  if (auto* rt = RectTransform::On(gameObject())) rt->ApplyLayoutTree();
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Find(World::Current())) ui->RemoveCanvas(*this);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("screenMatchMode", &Canvas::screenMatchMode);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1);
  t.ReadOnly<float>("scaleFactor", &Canvas::scaleFactor);
}

}  // namespace evac
