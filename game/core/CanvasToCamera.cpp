#include "game/core/CanvasToCamera.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace evac {

void CanvasToCamera::Start() { _camera = Camera::main(); }

void CanvasToCamera::LateUpdate() { transform().LookAt(_camera->transform().position(), Vector3::up()); }

void CanvasToCamera::Reflect(TypeBuilder<CanvasToCamera>& t) { t.Field("_camera", &CanvasToCamera::_camera).State(); }

}  // namespace evac
