// Animator controller assets: the parameters, layers, states, transitions and clips an
// Animator runs, and the override sets that swap clips of a controller (one per zombie).
// Both are JSON files under assets/, parsed once per world and shared by every animator.
//
// Controller file ("anim/character.json"):
//
//   {
//     "parameters": [ {"name": "Run", "type": "bool", "default": false},
//                     {"name": "horizontal", "type": "float", "default": 0} ],
//     "layers": [ {
//       "name": "Base",
//       "weight": 1,                      // 0..1; the first layer always counts as 1
//       "mask": ["Body/Legs"],            // optional: child-path prefixes this layer may move
//       "states": [                       // the first state is the default
//         {"name": "Idle", "clip": "Idle"},
//         {"name": "Swing", "clip": "Swing", "speed": 1.5, "loop": false},
//         {"name": "Strafe", "speed": 1, "blend": {
//            "parameters": ["horizontal", "vertical"],     // one (1D) or two (2D) floats
//            "clips": [ {"clip": "RunF", "position": [0, 1]}, {"clip": "RunB", "position": [0, -1]} ] }}
//       ],
//       "transitions": [                  // optional; checked in order, the first that holds wins
//         {"from": "Idle", "to": "Strafe", "duration": 0.1,
//          "conditions": [ {"parameter": "Run", "is": true}, {"parameter": "vertical", "greater": 0.1} ]},
//         {"from": "Swing", "to": "Idle", "exitTime": 1, "duration": 0.1},   // after one pass
//         {"from": "*", "to": "Idle", "conditions": [ {"parameter": "Run", "is": false} ]}
//       ] } ],
//     "clips": {
//       "Idle": { "length": 1, "loop": true,
//                 "tracks": [ {"path": "Body/ArmL", "property": "localRotation",
//                              "keys": [ [0, [0, 0, 0]], [0.5, [20, 0, 0]], [1, [0, 0, 0]] ]} ],
//                 "events": [ {"time": 0.5, "function": "Footstep", "argument": 1} ] }
//     }
//   }
//
//   property: localPosition | localRotation (Euler degrees) | localScale; keys: [time s, [x, y, z]],
//   linear. A state's "loop" defaults to its clip's. A transition needs conditions or an exitTime
//   (normalized state time). Conditions: "is" (bool), "greater" / "less" (float).
//   2D blends use gradient-band weights, so unnormalised inputs (speed-scaled) pick the outer clip.
//
// Override set file ("anim/zombie_b.json"): the same clips section plus the swaps, by clip name;
// a replacement is looked up in the set's own clips, then in the base controller's:
//
//   { "base": "anim/zombie.json", "overrides": {"Run": "RunLimp"}, "clips": {"RunLimp": {...}} }
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"

namespace evac {

enum class AnimatorParameterType : uint8_t { Bool, Float };

struct AnimatorParameterDef {
  std::string name;
  int hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;  // bools as 0 / 1
};

struct AnimatorCondition {
  enum class Op : uint8_t { IsTrue, IsFalse, Greater, Less };
  int parameter = 0;  // index into parameters
  Op op = Op::IsTrue;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;           // state index; -1 = from any state
  int to = 0;
  float duration = 0;      // [Units: s] [Limit: >= 0] cross-fade length
  float exitTime = -1;     // [Units: normalized] < 0 = none
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorBlendPoint {
  int clip = 0;  // index into the controller's clips
  Vector2 position;
};

struct AnimatorState {
  std::string name;
  int hash = 0;
  int clip = -1;      // single clip; -1 for a blend state
  float speed = 1;    // [Limit: >= 0]
  bool loop = true;
  int blendX = -1;    // float parameter indices of a blend state (blendY -1 for 1D)
  int blendY = -1;
  std::vector<AnimatorBlendPoint> blend;
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;                // [Limit: 0..1]
  std::vector<std::string> mask;   // child-path prefixes; empty = every path
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
  std::string path;
  std::vector<AnimatorParameterDef> parameters;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimationClip> clips;

  int FindClip(std::string_view name) const;
  int FindParameter(int hash) const;
};

// One (path, property) that some clip of a controller animates: the unit of pose blending.
struct AnimatorChannel {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
};

// How many terms of the sine and cosine series an angle needs: a clip's turns are mostly small,
// and the series for a small angle reaches float precision in a few terms.
// (The first term left out is below 3e-8 within each reach.)
enum class SinCosReach : uint8_t {
  Small,  // |x| <= 0.28 rad
  Half,   // |x| <= 0.6 rad
  Wide,   // any angle (a long series up to a quarter turn, the library's beyond)
};
inline SinCosReach SinCosReachFor(float maxAbsRadians) {
  return maxAbsRadians <= 0.28f ? SinCosReach::Small : maxAbsRadians <= 0.6f ? SinCosReach::Half : SinCosReach::Wide;
}

// Sine and cosine of `x` radians, to float precision for any |x| within `reach`.
inline void SinCos(float x, SinCosReach reach, float& s, float& c) {
  const float x2 = x * x;
  if (reach == SinCosReach::Small) {
    s = x * (1 + x2 * (-1 / 6.0f + x2 * (1 / 120.0f)));
    c = 1 + x2 * (-0.5f + x2 * (1 / 24.0f + x2 * (-1 / 720.0f)));
    return;
  }
  if (reach == SinCosReach::Half) {
    s = x * (1 + x2 * (-1 / 6.0f + x2 * (1 / 120.0f + x2 * (-1 / 5040.0f))));
    c = 1 + x2 * (-0.5f + x2 * (1 / 24.0f + x2 * (-1 / 720.0f + x2 * (1 / 40320.0f))));
    return;
  }
  if (!(std::fabs(x) <= 1.5708f)) {
    s = std::sin(x);
    c = std::cos(x);
    return;
  }
  s = x * (1 + x2 * (-1 / 6.0f + x2 * (1 / 120.0f + x2 * (-1 / 5040.0f + x2 * (1 / 362880.0f + x2 * (-1 / 39916800.0f))))));
  c = 1 + x2 * (-0.5f + x2 * (1 / 24.0f + x2 * (-1 / 720.0f + x2 * (1 / 40320.0f + x2 * (-1 / 3628800.0f +
                                                                                   x2 * (1 / 479001600.0f))))));
}

// Sine and cosine of half of `degrees`.
inline void HalfAngleSinCos(float degrees, float& s, float& c, SinCosReach reach = SinCosReach::Wide) {
  SinCos(degrees * (Mathf::Deg2Rad * 0.5f), reach, s, c);
}

// Where a time falls among a track's keys: value = values[lo] + (values[hi] - values[lo]) * t.
// Tracks of one clip keyed at the same times share one.
struct AnimatorKeySpan {
  uint32_t lo = 0, hi = 0;
  float t = 0;

  // Linear between keys, held before the first and after the last (as AnimationTrack::Sample).
  static AnimatorKeySpan Locate(const float* times, uint32_t keyCount, float time) {
    if (keyCount == 0 || time <= times[0]) return {};
    const uint32_t last = keyCount - 1;
    if (time >= times[last]) return {last, last, 0};
    uint32_t hi = 1;
    while (times[hi] <= time) ++hi;  // a clip has a handful of keys: a scan beats a search
    const uint32_t lo = hi - 1;
    const float span = times[hi] - times[lo];
    return {lo, hi, span > 0 ? (time - times[lo]) / span : 1.0f};
  }
  // The same, starting from where the last frame stood: a clip's time moves on by a fraction
  // of a key gap per frame, so it mostly stands between the same two keys as before.
  static AnimatorKeySpan LocateFrom(const AnimatorKeySpan& last, const float* times, uint32_t keyCount, float time) {
    const uint32_t lo = last.lo, hi = lo + 1;
    if (hi < keyCount && times[lo] <= time && time < times[hi] && time > times[0])
      return {lo, hi, (time - times[lo]) / (times[hi] - times[lo])};
    return Locate(times, keyCount, time);
  }
};

// One key of a rotation track that turns one or two Euler axes, set up at load to turn on
// toward the next key. The Euler product is linear in each axis' half-angle sine and cosine,
// and a half angle grows linearly between keys: at a fraction f of the way to the next key,
// axis i stands x_i = reach[i] * f - reach[i] / 2 from its angle halfway between the keys, and
// the rotation is
//   one axis:  cos x0 * q[0] + sin x0 * q[1]
//   two axes:  cos x0 cos x1 * q[0] + cos x0 sin x1 * q[1] + sin x0 cos x1 * q[2] + sin x0 sin x1 * q[3]
// where each q is the halfway rotation with the turned axes a quarter turn (in half angle) on or
// not. From halfway, the series reach half the angle between keys.
struct AnimatorTurnKey {
  Quaternion q[4];
  float reach[2] = {0, 0};  // [Units: rad] the half angles from this key to the next (0 at the last)
  float halfReach[2] = {0, 0};
};

// A clip track as a frame reads it: its keys where the clip keeps them and the channel it feeds.
struct AnimatorTrackView {
  const float* times = nullptr;     // [Units: s] keyCount ascending times (at least one key)
  const Vector3* values = nullptr;  // keyCount values
  uint32_t keyCount = 0;
  uint32_t channel = 0;
  uint32_t keyTimes = 0;  // which of its clip's distinct key-time lists this track uses
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  // Every key holds the same value: the part needs writing only when it is not there yet.
  bool constant = false;
  // Rotation tracks: bit k set when Euler axis k changes between keys. A rig's swing mostly
  // turns one axis, so the others' sines and cosines are worked out once, at load.
  uint8_t varyingAxes = 0;
  int8_t loneAxis = -1;  // the axis when exactly one varies
  float halfSin[3] = {0, 0, 0}, halfCos[3] = {1, 1, 1};  // of the fixed axes' half angles
  // With one axis turning by half angle h: rotation = cos h * alongCos + sin h * alongSin (the
  // Euler product is linear in each axis' sine and cosine).
  Quaternion alongCos, alongSin;
  Quaternion constantRotation;  // a constant rotation track's value, normalised as parts keep it
  // Rotation tracks turning one or two axes: a turn per key (keyCount of them). The series reach
  // covers every turn's reach for these, and every half angle of the turning axes for the others.
  const AnimatorTurnKey* turns = nullptr;
  uint8_t turnAxes = 0;  // 1 or 2 with turns
  SinCosReach seriesReach = SinCosReach::Wide;

  Vector3 At(const AnimatorKeySpan& span) const {
    return Vector3::LerpUnclamped(values[span.lo], values[span.hi], span.t);
  }
  Vector3 Sample(float time) const { return At(AnimatorKeySpan::Locate(times, keyCount, time)); }

  // Quaternion::Euler of Euler degrees sampled from this track.
  Quaternion Rotation(Vector3 degrees) const {
    if (loneAxis >= 0) return LoneAxisRotation(loneAxis == 0 ? degrees.x : loneAxis == 1 ? degrees.y : degrees.z);
    float s[3] = {halfSin[0], halfSin[1], halfSin[2]};
    float c[3] = {halfCos[0], halfCos[1], halfCos[2]};
    if (varyingAxes & 1) HalfAngleSinCos(degrees.x, s[0], c[0], seriesReach);
    if (varyingAxes & 2) HalfAngleSinCos(degrees.y, s[1], c[1], seriesReach);
    if (varyingAxes & 4) HalfAngleSinCos(degrees.z, s[2], c[2], seriesReach);
    return EulerFromHalfAngles(s, c);
  }

  // The rotation where a time falls among the keys (not normalised).
  Quaternion RotationAt(const AnimatorKeySpan& span) const {
    if (turns) return TurnAt(span);
    return Rotation(At(span));
  }
  // A track with turns: only the turning axes' angles are interpolated.
  [[gnu::always_inline]] Quaternion TurnAt(const AnimatorKeySpan& span) const {
    const AnimatorTurnKey& k = turns[span.lo];
    float s0, c0;
    SinCos(k.reach[0] * span.t - k.halfReach[0], seriesReach, s0, c0);
    if (turnAxes == 1) return Mix(c0, k.q[0], s0, k.q[1]);
    float s1, c1;
    SinCos(k.reach[1] * span.t - k.halfReach[1], seriesReach, s1, c1);
    const Quaternion a = Mix(c1, k.q[0], s1, k.q[1]), b = Mix(c1, k.q[2], s1, k.q[3]);
    return Mix(c0, a, s0, b);
  }
  static Quaternion Mix(float a, Quaternion p, float b, Quaternion q) {
    return {a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z, a * p.w + b * q.w};
  }
  Quaternion LoneAxisRotation(float degrees) const {
    float s, c;
    HalfAngleSinCos(degrees, s, c);
    return {c * alongCos.x + s * alongSin.x, c * alongCos.y + s * alongSin.y, c * alongCos.z + s * alongSin.z,
            c * alongCos.w + s * alongSin.w};
  }

  // The expanded product yaw * pitch * roll of Quaternion::Euler, from the half angles' sines
  // and cosines (x, y, z).
  static Quaternion EulerFromHalfAngles(const float s[3], const float c[3]) {
    const float sx = s[0], cx = c[0], sy = s[1], cy = c[1], sz = s[2], cz = c[2];
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
  }
};

// What a step needs of a state without walking its clips or its layer's transitions.
struct AnimatorStateView {
  float length = -1;    // [Units: s] the clip's length for a single-clip state; -1 for a blend
  float speed = 1;      // the state's
  bool events = false;  // some clip of the state has events
  // Some transition that may leave this state waits for an exit time, so the layer must look
  // again as the state's time runs on; without one, only a parameter change can move it.
  bool timed = false;
  // The transitions that may leave this state, in the layer's order: indices into the layer's
  // transitions, at [firstTransition, firstTransition + transitionCount) of the layer's list.
  uint32_t firstTransition = 0, transitionCount = 0;
};

// What an Animator runs: a controller with its clips after any override swaps, and the channel
// tables that let every animator sharing it blend without per-frame lookups.
struct RuntimeAnimatorController {
  std::string path;  // the controller or override file
  std::shared_ptr<const AnimatorController> controller;
  std::shared_ptr<const RuntimeAnimatorController> base;  // an override set's base (keeps its clips alive)
  std::vector<AnimationClip> ownClips;              // an override set's clips (never resized)
  std::vector<const AnimationClip*> clips;          // by controller clip index, after swaps
  std::vector<AnimatorChannel> channels;
  std::vector<std::vector<int>> trackChannels;      // [clip index][track] -> channel
  std::vector<std::vector<uint8_t>> layerChannels;  // [layer][channel] -> 1 when the mask lets it
  size_t maxBlendPoints = 1;
  // Every clip's tracks side by side, clip after clip, so posing a clip is one linear walk.
  std::vector<AnimatorTrackView> tracks;
  std::vector<std::pair<uint32_t, uint32_t>> clipTracks;  // [clip index] -> first track, count
  // Each clip's distinct key-time lists (most tracks of a clip share one), so a frame finds
  // where it stands among the keys once per list rather than once per track.
  struct KeyTimes {
    const float* times = nullptr;
    uint32_t keyCount = 0;
  };
  std::vector<KeyTimes> keyTimes;
  std::vector<std::pair<uint32_t, uint32_t>> clipKeyTimes;  // [clip index] -> first list, count
  size_t maxKeyTimesPerClip = 0;
  std::vector<AnimatorTurnKey> turnKeys;  // the one-axis rotation tracks' turns, track after track
  // [clip index] -> 1 when the first layer's mask lets every track of the clip through
  std::vector<uint8_t> clipOpenOnFirstLayer;
  // [clip index] -> how many of its tracks, first in its run, are rotations with turns
  std::vector<uint32_t> clipTurnTracks;
  std::vector<std::vector<AnimatorStateView>> states;    // [layer][state]
  std::vector<std::vector<uint32_t>> leavingTransitions;  // [layer] -> transition indices, state by state
};

// Parsing; errors are LoadError naming `file` and the key.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& in, const std::string& file);
// A plain controller ready to run (no swaps).
std::shared_ptr<const RuntimeAnimatorController> BuildRuntimeController(
    std::shared_ptr<const AnimatorController> controller, std::string path);
// An override set's "clips" and "overrides" keys applied on top of `base` (which may itself be
// an override set).
std::shared_ptr<const RuntimeAnimatorController> ParseAnimatorOverride(
    std::shared_ptr<const RuntimeAnimatorController> base, const nlohmann::json& in, const std::string& file);

}  // namespace evac
