// A keyframed animation of rigid parts: tracks move child transforms of the animator's object
// (local position, rotation, scale) with linear keys, and events call a method by name at a
// clip time. Parsed from controller files (AnimatorController.h) and then only read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Vector3.h"

namespace evac {

enum class AnimatedProperty : uint8_t { LocalPosition, LocalRotation, LocalScale };

struct AnimationTrack {
  std::string path;  // child path from the animator's object, "" = the object itself
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<float> times;     // [Units: s] ascending, within the clip
  std::vector<Vector3> values;  // rotations as Euler degrees, interpolated as such (so spins work)

  // Linear between keys, held before the first and after the last.
  Vector3 Sample(float time) const;
};

struct AnimationEvent {
  float time = 0;  // [Units: s] [Limit: 0..length]
  std::string function;
  std::shared_ptr<const nlohmann::json> args;  // a JSON array of 0 or 1 argument
};

struct AnimationClip {
  std::string name;
  float length = 1;  // [Units: s] [Limit: > 0]
  bool loop = true;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // ordered by time
};

}  // namespace evac
