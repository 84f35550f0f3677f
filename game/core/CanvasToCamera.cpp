#include "game/core/CanvasToCamera.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace evac {

void CanvasToCamera::Start() { _camera = Camera::main(); }

void CanvasToCamera::LateUpdate() {
  // Parallel to the picture rather than aimed at the lens: aimed, a panel shows the camera its
  // back (so it reads mirrored) and the ones off to the side lean in perspective.
  transform().SetRotation(_camera->transform().rotation());
}

void CanvasToCamera::Reflect(TypeBuilder<CanvasToCamera>& t) { t.Field("_camera", &CanvasToCamera::_camera).State(); }

}  // namespace evac
