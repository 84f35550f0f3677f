#include "game/core/CanvasToCamera.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/CameraCulling.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace evac {
namespace {

// The same bits, not merely the same rotation: a turn from equal inputs gives equal output.
bool Same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

void CanvasToCamera::Start() { _camera = Camera::main(); }

void CanvasToCamera::LateUpdate() {
  const Camera* camera = _camera.Get();
  Transform& self = transform();
  if (camera) {
    const Quaternion lens = camera->transform().rotation();
    const Transform* parent = self.parent();
    const Quaternion above = parent ? parent->rotation() : Quaternion::identity();
    if (turned_ && Same(lens, turnedCamera_) && Same(above, turnedParent_) && Same(self.localRotation(), turnedLocal_))
      return;
    // A panel nobody can see waits: it turns the first frame it comes into view, before the
    // picture is drawn.
    auto* system = World::Current().systemAs<AnimationSystem>(SystemSlot::Animation);
    const bool seen = system ? system->ViewOf(camera).Sees(self.position(), cullingRadius)
                             : CameraCulling::Of(camera).Sees(self.position(), cullingRadius);
    if (!seen) return;
    // Parallel to the picture rather than aimed at the lens: aimed, a panel shows the camera its
    // back (so it reads mirrored) and the ones off to the side lean in perspective.
    self.SetRotation(lens);
    turned_ = true;
    turnedCamera_ = lens;
    turnedParent_ = above;
    turnedLocal_ = self.localRotation();
    return;
  }
  self.SetRotation(_camera->transform().rotation());  // no camera: reports the missing reference
}

void CanvasToCamera::Reflect(TypeBuilder<CanvasToCamera>& t) {
  t.Field("cullingRadius", &CanvasToCamera::cullingRadius).Positive();
  t.Field("_camera", &CanvasToCamera::_camera).State();
}

}  // namespace evac
