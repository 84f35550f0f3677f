// The tweening facade game code includes: generic value tweens, sequences and bulk kills on
// the current World's tween system, plus (through the includes) the handles, eases and the
// transform and colour shortcuts.
#pragma once

#include <functional>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenExtensions.h"

namespace evac {

class Object;

struct Tweening {
  // Tweens whatever the setter writes, from the getter's value at the first step to endValue.
  // Without SetTarget such a tween outlives scene loads; give it a target when the setter
  // touches an object.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);
  static evac::Sequence Sequence();

  // Each returns how many tweens were killed.
  static int Kill(const Object& target, bool complete = false);
  static int Kill(std::string_view id, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object& target);
  static int TotalActiveTweens();
};

}  // namespace evac
