/*
 * Moves its own transform to the pointer each frame, going from screen to canvas space, adding the
 * offset there, then going to world space.
 */
#include "game/tutorials/CursorFollower.h"

#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace evac {

void CursorFollower::Update() {
  InputSystem* input = InputSystem::Find(World::Current());
  if (!input) return;
  Canvas& canvas = *parentCanvas;
  Vector2 local;
  if (!Canvas::ScreenPointToLocalPointInRectangle(canvas.rectTransform(), input->pointerPosition(), local)) return;
  // A pointer at local (100, 200) puts the image at (160, 120, 0).
  const Vector3 placed = Vector3(local.x, local.y, 0) + kOffset;
  // The offset is already included, so it scales and turns with the canvas.
  transform().SetPosition(canvas.transform().TransformPoint(placed));
}

void CursorFollower::Reflect(TypeBuilder<CursorFollower>& t) { t.Field("parentCanvas", &CursorFollower::parentCanvas); }

}  // namespace evac
