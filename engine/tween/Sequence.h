// A timeline of tweens, intervals and callbacks that plays as one tween (with its own delay,
// loops, ease and callbacks). Entries are placed when they are added: Append after everything
// so far, Join at the same time as the last entry placed, Insert at a given time. A sequence
// takes its entries out of the normal update; they run only as the sequence's time passes
// them. Entries are added before the sequence's first step; later additions are ignored.
#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace evac {

class Sequence final : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  Sequence Append(const TweenHandle& tween) const;
  Sequence Join(const TweenHandle& tween) const;
  Sequence Insert(float atSeconds, const TweenHandle& tween) const;
  Sequence AppendInterval(float seconds) const;
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> callback) const;
  Sequence InsertCallback(float atSeconds, std::function<void()> callback) const;

 private:
  friend class TweenSystem;
  friend class TweenSettings<Sequence>;
  Sequence(uint32_t index, uint32_t generation) : TweenSettings(index, generation) {}
};

}  // namespace evac
