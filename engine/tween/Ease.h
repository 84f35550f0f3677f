// Ease: the shape of a tween's progress over its duration, and the function that maps linear
// time to eased progress. Every curve starts at 0; all but the flash family with an even count
// end at exactly 1, so a finished tween can write its end value without rounding drift.
#pragma once

namespace evac {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Flash, InFlash, OutFlash, InOutFlash,
};

struct EaseParams {
  // Back: how far the curve overshoots (1.70158 is the classic 10 %). Elastic: the amplitude
  // (values below 1 read as 1). Flash family: the number of flashes, rounded, at least 1; an
  // even count ends back at the start value.
  float overshootOrAmplitude = 1.70158f;
  // Elastic: [Units: fraction of the duration] the oscillation period, 0 = 0.3.
  // Flash family: [Limit: -1..1] 0 flashes evenly, > 0 the flashes fade towards the end,
  // < 0 they fade towards the start.
  float period = 0.0f;
};

// Eased progress for linear time t in [0, 1] (t is clamped).
float EvaluateEase(Ease ease, float t, EaseParams params = {});

}  // namespace evac
