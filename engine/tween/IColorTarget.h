// Anything whose colour a tween can drive: UI images, sprite renderers and materials implement
// it. A target that is also an engine Object is watched, so its tweens die with it.
#pragma once

#include "engine/math/Color.h"

namespace evac {

class IColorTarget {
 public:
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;

 protected:
  ~IColorTarget() = default;
};

}  // namespace evac
