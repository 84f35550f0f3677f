#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace evac {
namespace {

struct EaseCase {
  const char* name;
  Ease ease;
  EaseParams params;
  float at0, atQuarter, atHalf, at1;
};

TEST(TweenEase, ValuesAtKeyPoints) {
  const EaseCase cases[] = {
      {"Linear", Ease::Linear, {}, 0, 0.25f, 0.5f, 1},
      {"InQuad", Ease::InQuad, {}, 0, 0.0625f, 0.25f, 1},
      {"OutQuad", Ease::OutQuad, {}, 0, 0.4375f, 0.75f, 1},
      {"InOutQuad", Ease::InOutQuad, {}, 0, 0.125f, 0.5f, 1},
      {"OutCubic", Ease::OutCubic, {}, 0, 0.578125f, 0.875f, 1},
      {"InOutCubic", Ease::InOutCubic, {}, 0, 0.0625f, 0.5f, 1},
      {"OutBack", Ease::OutBack, {}, 0, 0.817410f, 1.087697f, 1},
      {"InOutCirc", Ease::InOutCirc, {}, 0, 0.066987f, 0.5f, 1},
      {"OutBounce", Ease::OutBounce, {}, 0, 0.472656f, 0.765625f, 1},
      {"InOutSine", Ease::InOutSine, {}, 0, 0.146447f, 0.5f, 1},
      // Three even flashes: out, back, out again, ending on the end value.
      {"InOutFlash x3", Ease::InOutFlash, {3, 0}, 0, 0.875f, 0.5f, 1},
      // An even count ends back on the start value.
      {"InOutFlash x2", Ease::InOutFlash, {2, 0}, 0, 0.5f, 1, 0},
      // Fading towards the end: the return run stops two thirds of the way back up.
      {"InOutFlash x3 fading", Ease::InOutFlash, {3, 1}, 0, 0.875f, 0.833333f, 1},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EvaluateEase(c.ease, 0.0f, c.params), c.at0);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.25f, c.params), c.atQuarter, 1e-5f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f, c.params), c.atHalf, 1e-5f);
    // Exact, so a finished tween can write its end value without drift.
    EXPECT_EQ(EvaluateEase(c.ease, 1.0f, c.params), c.at1);
  }
}

}  // namespace
}  // namespace evac
