/*
 * Evaluates one keyframed track at a clip time, finding the surrounding keys by binary search.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace evac {

Vector3 AnimationTrack::Sample(float time) const {
  if (times.empty()) return {};
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  // Keys at 0, 1 and 3 s, time 2: hi 2, lo 1, t 0.5.
  const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  const size_t lo = hi - 1;
  const float span = times[hi] - times[lo];
  const float t = span > 0 ? (time - times[lo]) / span : 1.0f;
  return Vector3::LerpUnclamped(values[lo], values[hi], t);
}

}  // namespace evac
