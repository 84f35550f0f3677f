#include "game/core/CanvasToCamera.h"

#include "engine/anim/CameraCulling.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace evac {

void CanvasToCamera::Start() { _camera = Camera::main(); }

void CanvasToCamera::LateUpdate() {
  // A panel nobody can see waits: it turns the first frame it comes into view, before the
  // picture is drawn.
  if (const Camera* camera = _camera.Get(); camera && !CameraCulling::Of(camera).Sees(transform().position(), cullingRadius))
    return;
  // Parallel to the picture rather than aimed at the lens: aimed, a panel shows the camera its
  // back (so it reads mirrored) and the ones off to the side lean in perspective.
  transform().SetRotation(_camera->transform().rotation());
}

void CanvasToCamera::Reflect(TypeBuilder<CanvasToCamera>& t) {
  t.Field("cullingRadius", &CanvasToCamera::cullingRadius).Positive();
  t.Field("_camera", &CanvasToCamera::_camera).State();
}

}  // namespace evac
