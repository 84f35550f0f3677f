// The shortcut tweens game code starts on transforms and colour targets, named as the game's
// code calls them: tween::DOMove(transform(), end, 1).SetEase(Ease::Linear). Each sets its
// Transform (or colour target, when that is an engine Object) as the tween's target, so the
// tween dies with it and Tweening::Kill(target) finds it. Every function returns an empty
// handle when no World with a tween system is current.
#pragma once

#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/IColorTarget.h"
#include "engine/tween/Tween.h"

namespace evac {

class Object;
class Transform;

namespace tween {

// duration [Units: s] [Limit: >= 0] for all of these; snapping rounds the written values to
// whole units.
Tween DOMove(Transform& target, Vector3 end, float duration, bool snapping = false);
Tween DOLocalMove(Transform& target, Vector3 end, float duration, bool snapping = false);
// Moves to `end` while hopping numJumps times (at least 1), each hop jumpPower [Units: m] above
// the straight path at its middle. The tween's ease shapes the overall progress.
Tween DOJump(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping = false);
Tween DOLocalJump(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping = false);
// Euler angles in degrees, interpolated per axis (see RotateMode).
Tween DORotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
// Local scale.
Tween DOScale(Transform& target, Vector3 end, float duration);
Tween DOScale(Transform& target, float end, float duration);
// A colour target that is not an engine Object must outlive its tweens.
Tween DOColor(IColorTarget& target, Color end, float duration);
// Alpha only; the other channels are read from the target at every step.
Tween DOFade(IColorTarget& target, float endAlpha, float duration);
Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration);
// Kills the tweens whose target is `target`; returns how many.
int DOKill(const Object& target, bool complete = false);

}  // namespace tween
}  // namespace evac
