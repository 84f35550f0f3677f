/*
 * Plays a controller's states on the transforms below an object. Advance is the step: it checks
 * transitions, moves the layers' normalized clocks, writes the pose if asked to, and fires clip
 * events last, because a handler may change state, controller or enabled flag. When one settled
 * layer merely runs its clock, that clock moves into the AnimationSystem's record and the system
 * steps it alone; Land brings it back before code here changes it. Parameters and layers are
 * parallel by index to the controller's lists, and the pose buffers are sized by Bind, which has
 * to run before any pose is computed.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace evac {
namespace {

// More passes than this in one step (a tiny clip at a huge speed) are skipped for events.
constexpr int kMaxEventPassesPerStep = 64;

// Event arguments are plain values; they never name objects.
class EventArgsContext final : public ValueContext {
 public:
  void ResolveRef(const Json&, std::function<void(GameObject*)>) override {
    throw ValueError("animation event arguments cannot name objects");
  }
};

// Floor rounds down, so negative times wrap too: 2.25 gives 0.25 and -0.25 gives 0.75.
float Frac(float x) { return x - std::floor(x); }

// Exact comparison without tolerance: q and -q count as different although they are the same
// rotation, which at worst costs one needless write.
bool SameBits(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const { return Animator::StringToHash(name) == nameHash; }

// --- controller ----------------------------------------------------------------------------

void Animator::SetRuntimeAnimatorController(AnimatorControllerRef controller) {
  if (controller == controller_) return;
  // The clock must be back in layers_ before the swap: with a shared base the layers are kept and
  // go on from that time.
  Land();
  // Two override sets of one base share the same AnimatorController object, so state indices and
  // parameters stay valid and play goes on with other clips. Worked out here because the next line
  // replaces controller_.
  const bool sameBase = controller && controller_ && controller.asset->controller == controller_.asset->controller;
  controller_ = std::move(controller);
  if (!sameBase) ResetToDefaults();
  Unsettle();
  // Channels belong to the runtime controller, so even a swap within one base needs new targets.
  // Advance binds before it poses.
  bindDirty_ = true;
}

// Clearing before the resize gives each layer a fresh state and clock instead of keeping old ones.
// Without a controller both lists stay empty.
void Animator::ResetToDefaults() {
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  const AnimatorController& c = *controller_.asset->controller;
  for (const AnimatorParameterDef& p : c.parameters) params_.push_back(p.defaultValue);
  layers_.resize(c.layers.size());
  for (size_t i = 0; i < layers_.size(); ++i) layers_[i].weight = c.layers[i].weight;
}

// One target is stored per channel even where the path leads to nothing, so that channel numbers
// index targets_ directly; the pose code skips empty ones. Sums and poses take four floats per
// channel, enough for a quaternion: channel 3 owns floats 12 to 15, and vectors leave the last one
// unused.
void Animator::Bind() {
  bindDirty_ = false;
  targets_.clear();
  if (!controller_) return;
  const RuntimeAnimatorController& rc = *controller_.asset;
  const size_t n = rc.channels.size();
  for (const AnimatorChannel& ch : rc.channels) targets_.emplace_back(transform().Find(ch.path));
  layerSum_.assign(n * 4, 0);
  layerWeight_.assign(n, 0);
  pose_.assign(n * 4, 0);
  posed_.assign(n, 0);
  blendWeights_.assign(rc.maxBlendPoints, 0);
  // Default spans are only a starting hint for PoseClip's search, and the longest list of any clip
  // fits, so one buffer serves them all.
  keySpans_.assign(rc.maxKeyTimesPerClip, {});
}

// --- parameters and layers ----------------------------------------------------------------

void Animator::SetParameter(int id, AnimatorParameterType type, float value) {
  // An unknown id or a parameter of another type is ignored silently: SetBool on a float parameter
  // changes nothing.
  if (!controller_) return;
  const AnimatorController& c = *controller_.asset->controller;
  const int i = c.FindParameter(id);
  if (i < 0 || c.parameters[i].type != type) return;
  // Bit for bit: a NaN set over a NaN still counts as a change, as it did for the transitions.
  if (params_[i] == value) return;
  params_[i] = value;
  // A settled layer skips its transition check in Advance, so a new value would go unnoticed if
  // the layers were not opened again.
  Unsettle();
}

// Bools share the float array as 0 or 1, which lets ConditionsHold read a parameter of either type
// the same way.
void Animator::SetBool(int id, bool value) { SetParameter(id, AnimatorParameterType::Bool, value ? 1.0f : 0.0f); }

bool Animator::GetBool(int id) const {
  if (!controller_) return false;
  const AnimatorController& c = *controller_.asset->controller;
  int i = c.FindParameter(id);
  return i >= 0 && c.parameters[i].type == AnimatorParameterType::Bool && params_[i] != 0;
}

void Animator::SetFloat(int id, float value) { SetParameter(id, AnimatorParameterType::Float, value); }

// Returns 0 without a controller, for an unknown id and for a parameter that is not a float, so 0
// does not prove that the parameter exists.
float Animator::GetFloat(int id) const {
  if (!controller_) return 0;
  const AnimatorController& c = *controller_.asset->controller;
  int i = c.FindParameter(id);
  return i >= 0 && c.parameters[i].type == AnimatorParameterType::Float ? params_[i] : 0.0f;
}

int Animator::GetLayerIndex(std::string_view name) const {
  if (!controller_) return -1;
  const auto& layers = controller_.asset->controller->layers;
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return static_cast<int>(i);
  // Play and CrossFade read a negative layer as "search for the state", so a failed lookup passed
  // on to them is not rejected. SetLayerWeight ignores it.
  return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) return;
  // NaN is handled apart because clamp would let it through. The first layer stores its weight
  // like the others, but ApplyPose plays that layer at full weight whatever is stored.
  layers_[layer].weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

// --- states ---------------------------------------------------------------------------------

int Animator::FindLayerWithState(int stateHash) const {
  // The lowest layer wins when several have a state with this hash.
  for (int l = 0; l < layerCount(); ++l)
    if (HasState(l, stateHash)) return l;
  return -1;
}

bool Animator::HasState(int layer, int stateHash) const {
  if (!controller_ || layer < 0 || layer >= layerCount()) return false;
  for (const AnimatorState& s : controller_.asset->controller->layers[layer].states)
    if (s.hash == stateHash) return true;
  return false;
}

// Makes `state` current from time 0. With a duration the outgoing state becomes `previous` and
// keeps its clock while it fades out; a fade already under way loses its older state at once,
// since a layer mixes two states at most. Without a duration, previous = -1 makes it a cut.
void Animator::EnterState(Layer& layer, int state, float duration) {
  Land();
  if (duration > 0) {
    layer.previous = layer.state;
    layer.previousTime = layer.time;
    layer.fade = 0;
    layer.fadeDuration = duration;
  } else {
    layer.previous = -1;
  }
  layer.state = state;
  layer.time = 0;
  // The new state has transitions of its own, which have not been checked yet.
  layer.settled = false;
  // FireEvents compares this count to notice that a handler changed the state, even if it came
  // back to the same one.
  ++layer.generation;
}

// A negative normalizedTime means "do not restart": a state already playing goes on untouched,
// another one is entered at 0. From 0 up the time is set in either case, so 0.5 on a 2 s clip
// starts 1 s in.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
  if (!controller_) return;
  if (layer < 0) layer = FindLayerWithState(stateHash);
  if (layer < 0 || layer >= layerCount()) {
    Debug::Log("Animator %s: no state with id %d in %s", DebugPath().c_str(), stateHash, controller_.path().c_str());
    return;
  }
  const auto& states = controller_.asset->controller->layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].hash != stateHash) continue;
    Layer& l = layers_[layer];
    // Has to come before the clock is written below: landing later would overwrite the new time
    // with the record's.
    if (normalizedTime >= 0) Land();
    if (l.state != static_cast<int>(i)) {
      EnterState(l, static_cast<int>(i), 0);
    } else if (normalizedTime >= 0) {
      // Restarting the current state also ends a running fade, and the new generation stops the
      // events still due from the old pass.
      l.previous = -1;
      ++l.generation;
    }
    if (normalizedTime >= 0) {
      l.time = normalizedTime;
      l.settled = false;
    }
    return;
  }
  Debug::Log("Animator %s: layer %d has no state with id %d", DebugPath().c_str(), layer, stateHash);
}

// The duration is in seconds of the animator's own clock, since the fade advances by the step
// already scaled by speed. A missing state is ignored without the log line that Play writes.
void Animator::CrossFade(std::string_view stateName, float duration, int layer) {
  if (!controller_) return;
  const int hash = StringToHash(stateName);
  if (layer < 0) layer = FindLayerWithState(hash);
  if (layer < 0 || layer >= layerCount()) return;
  const auto& states = controller_.asset->controller->layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].hash == hash) {
      // A state that is already current is left alone, so calling this every frame does not
      // restart it. Negative durations become a cut.
      if (layers_[layer].state != static_cast<int>(i)) EnterState(layers_[layer], static_cast<int>(i), std::max(0.0f, duration));
      return;
    }
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || layer >= layerCount()) return info;
  const Layer& l = layers_[layer];
  const AnimatorState& s = controller_.asset->controller->layers[layer].states[l.state];
  info.nameHash = s.hash;
  // Read through LayerTime, because the layer's own copy is stale while coasting.
  info.normalizedTime = LayerTime(layer);
  info.speed = s.speed;
  info.loop = s.loop;
  // A blend state reports the length of its first clip, not the weighted length that Advance
  // divides by.
  const int clip = s.clip >= 0 ? s.clip : s.blend[0].clip;
  info.length = controller_.asset->clips[clip]->length;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].previous >= 0;
}

// Takes the first leaving transition that holds, in list order, and at most one per step: the
// state just entered is checked on the next step. The view marks the current state's slice of the
// layer's shared index list.
void Animator::Transition(size_t li, Layer& l) {
  const RuntimeAnimatorController& rc = *controller_.asset;
  const AnimatorLayer& def = rc.controller->layers[li];
  const AnimatorStateView& view = rc.states[li][l.state];
  const uint32_t* leaving = rc.leavingTransitions[li].data() + view.firstTransition;
  for (uint32_t k = 0; k < view.transitionCount; ++k) {
    const AnimatorTransition& t = def.transitions[leaving[k]];
    if (ConditionsHold(t, l)) {
      EnterState(l, t.to, t.duration);
      return;
    }
  }
  // Nothing held. A timed state must be asked again each step, as its clock alone can make an exit
  // time come true; others can rest until something clears the flag.
  l.settled = !view.timed;
}

bool Animator::ConditionsHold(const AnimatorTransition& t, const Layer& layer) const {
  // A negative exitTime means there is none. The layer's time is not wrapped, so an exitTime of
  // 0.9 holds from 0.9 onwards, also at 1.3 in the second pass of a loop.
  if (t.exitTime >= 0 && layer.time < t.exitTime) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const float v = params_[c.parameter];
    switch (c.op) {
      case AnimatorCondition::Op::IsTrue: if (v == 0) return false; break;
      case AnimatorCondition::Op::IsFalse: if (v != 0) return false; break;
      // Written as a negated comparison so that a NaN parameter fails both Greater and Less.
      case AnimatorCondition::Op::Greater: if (!(v > c.threshold)) return false; break;
      case AnimatorCondition::Op::Less: if (!(v < c.threshold)) return false; break;
    }
  }
  return true;
}

// --- blending -------------------------------------------------------------------------------

// 1D: the two neighbouring clips by position, clamped at the ends. 2D: gradient-band weights
// (each clip's weight is its smallest influence against every other clip), which extrapolate
// sensibly for inputs outside the clip positions.
int Animator::ComputeBlend(const AnimatorState& s) {
  // Leaves the weights in blendWeights_ and returns the clip with the largest one. The buffer is
  // shared by all states, so the weights must be used before the next call, including one made
  // through StateLength.
  const size_t n = s.blend.size();
  float* w = blendWeights_.data();
  for (size_t i = 0; i < n; ++i) w[i] = 0;
  const float x = params_[s.blendX];
  if (n == 1) {
    w[0] = 1;
  } else if (s.blendY < 0) {
    // Clips at 0, 2 and 5 with x = 3: below is the clip at 2, above the one at 5, t is 1/3, and
    // the weights are 0, 2/3 and 1/3. Clips may be listed in any order.
    int below = -1, above = -1;
    for (size_t i = 0; i < n; ++i) {
      const float p = s.blend[i].position.x;
      if (p <= x && (below < 0 || p > s.blend[below].position.x)) below = static_cast<int>(i);
      if (p >= x && (above < 0 || p < s.blend[above].position.x)) above = static_cast<int>(i);
    }
    if (below < 0) w[above] = 1;
    else if (above < 0 || above == below) w[below] = 1;
    else {
      const float a = s.blend[below].position.x, b = s.blend[above].position.x;
      const float t = b > a ? (x - a) / (b - a) : 0.0f;
      w[below] = 1 - t;
      w[above] += t;
    }
  } else {
    // Clips at (0, 0) and (1, 0) with input (0.25, 0): the first gets 1 - 0.25 = 0.75, the second
    // 1 - 0.75 = 0.25. At (-1, 0) the first stays at 1 and the second falls to -1, which is cut to
    // 0.
    const Vector2 p{x, params_[s.blendY]};
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
      const Vector2 pi = s.blend[i].position;
      float wi = 1;
      for (size_t j = 0; j < n && wi > 0; ++j) {
        if (j == i) continue;
        const Vector2 d{s.blend[j].position.x - pi.x, s.blend[j].position.y - pi.y};
        const float len2 = d.x * d.x + d.y * d.y;
        // Two clips at one position have no direction between them; skipping the pair avoids a
        // division by zero and gives both the same weight.
        if (len2 <= 0) continue;
        wi = std::min(wi, 1 - ((p.x - pi.x) * d.x + (p.y - pi.y) * d.y) / len2);
      }
      w[i] = std::max(0.0f, wi);
      total += w[i];
    }
    if (total > 0) {
      for (size_t i = 0; i < n; ++i) w[i] /= total;
    } else {
      w[0] = 1;
    }
  }
  // On equal weights the clip listed first wins.
  int dominant = 0;
  for (size_t i = 1; i < n; ++i)
    if (w[i] > w[dominant]) dominant = static_cast<int>(i);
  return s.blend[dominant].clip;
}

// Clips in a blend share one normalized time, so the state's length is their weighted mean: 1 s at
// 0.75 and 2 s at 0.25 give 1.25 s. It follows the parameters and overwrites blendWeights_.
float Animator::StateLength(const AnimatorState& s) {
  const auto& clips = controller_.asset->clips;
  if (s.clip >= 0) return clips[s.clip]->length;
  ComputeBlend(s);
  float length = 0;
  for (size_t i = 0; i < s.blend.size(); ++i) length += blendWeights_[i] * clips[s.blend[i].clip]->length;
  return length > 0 ? length : clips[s.blend[0].clip]->length;
}

// The direct path for one clip at full weight, used by ApplyPose and by the system's walk for
// coasting animators. It writes the transforms without the layer sums.
void Animator::PoseClip(int clipIndex, float normalizedTime, bool loop) {
  const RuntimeAnimatorController& rc = *controller_.asset;
  // On a 2 s clip, time 1.25 gives 0.5 s when looping and 2 s, the held end, when not.
  const float t = (loop ? Frac(normalizedTime) : std::min(normalizedTime, 1.0f)) * rc.clips[clipIndex]->length;
  const auto [firstTimes, timesCount] = rc.clipKeyTimes[clipIndex];
  AnimatorKeySpan* spans = keySpans_.data();
  // The spans hold where this animator's last pose stood (of whichever clip): a hint only.
  const RuntimeAnimatorController::KeyTimes* kt = rc.keyTimes.data() + firstTimes;
  // Tracks name their key times by index, so a list shared by several tracks is searched once.
  for (uint32_t k = 0; k < timesCount; ++k) spans[k] = AnimatorKeySpan::LocateFrom(spans[k], kt[k].times, kt[k].keyCount, t);
  // Null means that no track of this clip needs the first layer's mask test.
  const uint8_t* allowed = rc.clipOpenOnFirstLayer[clipIndex] ? nullptr : rc.layerChannels[0].data();
  const auto [first, count] = rc.clipTracks[clipIndex];
  const AnimatorTrackView* track = rc.tracks.data() + first;
  const Ref<Transform>* targets = targets_.data();
  // Turn tracks stand first in the clip's range, so this loop needs no switch on the property. The
  // next loop goes on from where `track` stops.
  for (const AnimatorTrackView* end = track + rc.clipTurnTracks[clipIndex]; track != end; ++track) {
    if (allowed && !allowed[track->channel]) continue;
    if (Transform* target = targets[track->channel].Get()) target->SetLocalRotation(track->TurnAt(spans[track->keyTimes]));
  }
  for (const AnimatorTrackView* end = rc.tracks.data() + first + count; track != end; ++track) {
    if (allowed && !allowed[track->channel]) continue;
    Transform* target = targets[track->channel].Get();
    if (!target) continue;
    // A part held still by its track is written when it is not there yet (the first step, or
    // after something else moved it), so a resting limb leaves its transform clean.
    switch (track->property) {
      case AnimatedProperty::LocalPosition:
        if (!track->constant) target->SetLocalPosition(track->At(spans[track->keyTimes]));
        else if (target->localPosition() != track->values[0]) target->SetLocalPosition(track->values[0]);
        break;
      case AnimatedProperty::LocalRotation:
        if (track->turns) target->SetLocalRotation(track->TurnAt(spans[track->keyTimes]));
        else if (!track->constant) target->SetLocalRotation(track->Rotation(track->At(spans[track->keyTimes])));
        else if (!SameBits(target->localRotation(), track->constantRotation)) target->SetLocalRotation(track->constantRotation);
        break;
      case AnimatedProperty::LocalScale:
        if (!track->constant) target->SetLocalScale(track->At(spans[track->keyTimes]));
        else if (target->localScale() != track->values[0]) target->SetLocalScale(track->values[0]);
        break;
    }
  }
}

// Adds the clip's weighted values to the layer's sums and touches no transform; ApplyPose turns
// the sums into a pose afterwards.
void Animator::SampleClip(int clipIndex, float normalizedTime, bool loop, float weight) {
  if (weight <= 0) return;
  const RuntimeAnimatorController& rc = *controller_.asset;
  const float t = (loop ? Frac(normalizedTime) : std::min(normalizedTime, 1.0f)) * rc.clips[clipIndex]->length;
  const auto [first, count] = rc.clipTracks[clipIndex];
  const AnimatorTrackView* tracks = rc.tracks.data() + first;
  for (uint32_t k = 0; k < count; ++k) {
    const AnimatorTrackView& track = tracks[k];
    const uint32_t ch = track.channel;
    float* sum = &layerSum_[ch * 4];
    if (track.property == AnimatedProperty::LocalRotation) {
      Quaternion q = track.RotationAt(AnimatorKeySpan::Locate(track.times, track.keyCount, t));
      // Keep every contribution in one hemisphere so the weighted sum does not cancel out.
      if (layerWeight_[ch] > 0 && sum[0] * q.x + sum[1] * q.y + sum[2] * q.z + sum[3] * q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
      sum[0] += q.x * weight;
      sum[1] += q.y * weight;
      sum[2] += q.z * weight;
      sum[3] += q.w * weight;
    } else {
      const Vector3 v = track.Sample(t);
      sum[0] += v.x * weight;
      sum[1] += v.y * weight;
      sum[2] += v.z * weight;
    }
    // Counted per channel, because clips of a blend may move different parts. A part moved only by
    // a clip of weight 0.25 ends with 0.25 here, and ApplyPose then takes it just a quarter of the
    // way.
    layerWeight_[ch] += weight;
  }
}

void Animator::SampleState(size_t, const AnimatorState& s, float normalizedTime, float weight) {
  if (s.clip >= 0) {
    SampleClip(s.clip, normalizedTime, s.loop, weight);
    return;
  }
  ComputeBlend(s);
  for (size_t i = 0; i < s.blend.size(); ++i) SampleClip(s.blend[i].clip, normalizedTime, s.loop, blendWeights_[i] * weight);
}

// Layer by layer: each layer's value for a part replaces the result so far by the layer's
// weight (times how much of the layer's blend moves that part). Parts no layer moves keep
// whatever pose they have.
void Animator::ApplyPose() {
  const RuntimeAnimatorController& rc = *controller_.asset;
  const AnimatorController& c = *rc.controller;
  const size_t n = rc.channels.size();
  if (n == 0) return;
  // Most of the time one clip plays alone at full weight: its values are the pose, written
  // straight to the parts in one walk over its tracks.
  bool alone = layers_[0].previous < 0 && c.layers[0].states[layers_[0].state].clip >= 0;
  // Upper layers at weight 0 add nothing, so they do not rule out the direct path.
  for (size_t li = 1; li < layers_.size() && alone; ++li) alone = layers_[li].weight <= 0;
  if (alone) {
    const AnimatorState& s = c.layers[0].states[layers_[0].state];
    PoseClip(s.clip, layers_[0].time, s.loop);
    return;
  }
  std::fill(posed_.begin(), posed_.end(), 0);
  for (size_t li = 0; li < layers_.size(); ++li) {
    const Layer& l = layers_[li];
    const float layerWeight = li == 0 ? 1.0f : l.weight;
    if (layerWeight <= 0) continue;
    std::fill(layerSum_.begin(), layerSum_.end(), 0.0f);
    std::fill(layerWeight_.begin(), layerWeight_.end(), 0.0f);
    const auto& states = c.layers[li].states;
    float current = 1;
    if (l.previous >= 0) {
      // A fade 0.1 s into 0.4 s gives the new state 0.25 and the old one 0.75.
      current = l.fadeDuration > 0 ? std::clamp(l.fade / l.fadeDuration, 0.0f, 1.0f) : 1.0f;
      SampleState(li, states[l.previous], l.previousTime, 1 - current);
    }
    SampleState(li, states[l.state], l.time, current);
    const std::vector<uint8_t>& allowed = rc.layerChannels[li];
    for (size_t ch = 0; ch < n; ++ch) {
      const float w = layerWeight_[ch];
      if (w <= 0 || !allowed[ch]) continue;
      Transform* target = targets_[ch].Get();
      if (!target) continue;
      float* out = &pose_[ch * 4];
      const float* sum = &layerSum_[ch * 4];
      const AnimatedProperty prop = rc.channels[ch].property;
      // The first layer to move a part starts from the transform's present value, so a partial
      // weight blends from what is there and not from zero.
      if (!posed_[ch]) {
        posed_[ch] = 1;
        if (prop == AnimatedProperty::LocalRotation) {
          const Quaternion q = target->localRotation();
          out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        } else {
          const Vector3 v = prop == AnimatedProperty::LocalPosition ? target->localPosition() : target->localScale();
          out[0] = v.x, out[1] = v.y, out[2] = v.z;
        }
      }
      const float t = layerWeight * std::min(w, 1.0f);
      if (prop == AnimatedProperty::LocalRotation) {
        // Normalizing needs only the direction of the sum, so rotations are not divided by w.
        const Quaternion value = Quaternion::Normalize({sum[0], sum[1], sum[2], sum[3]});
        const Quaternion blended = t >= 1 ? value : Quaternion::Slerp({out[0], out[1], out[2], out[3]}, value, t);
        out[0] = blended.x, out[1] = blended.y, out[2] = blended.z, out[3] = blended.w;
      } else {
        // sum / w is the weighted mean. With sum 3, w 0.5 and full layer weight, the value is 6
        // and t is 0.5, so an out of 2 becomes 4.
        for (int k = 0; k < 3; ++k) out[k] += (sum[k] / w - out[k]) * t;
      }
    }
  }
  for (size_t ch = 0; ch < n; ++ch) {
    if (!posed_[ch]) continue;
    // Needs no null test: posed_ is set only for channels whose target was found above.
    Transform* target = targets_[ch].Get();
    const float* v = &pose_[ch * 4];
    switch (rc.channels[ch].property) {
      case AnimatedProperty::LocalPosition: target->SetLocalPosition({v[0], v[1], v[2]}); break;
      case AnimatedProperty::LocalRotation: target->SetLocalRotation({v[0], v[1], v[2], v[3]}); break;
      case AnimatedProperty::LocalScale: target->SetLocalScale({v[0], v[1], v[2]}); break;
    }
  }
}

// --- the step -------------------------------------------------------------------------------

void Animator::AdvanceFade(size_t li, Layer& l, float step) {
  // The outgoing state plays on at its own speed while it fades. A negative stored length means
  // that it depends on the blend inputs and is worked out now. Once the fade is complete, the pose
  // of this same step already shows the new state alone.
  const AnimatorState& prev = controller_.asset->controller->layers[li].states[l.previous];
  const float length = controller_.asset->states[li][l.previous].length;
  l.previousTime += step * prev.speed / (length >= 0 ? length : StateLength(prev));
  l.fade += step;
  if (l.fade >= l.fadeDuration) l.previous = -1;
}

// Returns true when event handlers may have run, which tells the system's walk to drop its cached
// parent views. With `pose` false the transforms stay as they are, but clocks, transitions and
// events go on.
bool Animator::Advance(float deltaTime, bool pose) {
  if (!controller_) return false;
  Land();
  if (bindDirty_) Bind();
  const RuntimeAnimatorController& rc = *controller_.asset;
  const float step = std::max(0.0f, deltaTime * speed_);
  bool events = false;
  const size_t layerCount = layers_.size();
  for (size_t li = 0; li < layerCount; ++li) {
    Layer& l = layers_[li];
    // Checked before the clock moves, so a state entered here already advances by this step.
    if (!l.settled) Transition(li, l);
    if (l.previous >= 0) AdvanceFade(li, l, step);
    const AnimatorStateView& view = rc.states[li][l.state];
    const float length = view.length >= 0 ? view.length : StateLength(rc.controller->layers[li].states[l.state]);
    // The span is kept for FireEvents, which runs only after all layers have moved and the pose is
    // written; by then l.state and l.time may have been changed by an earlier handler.
    l.eventFrom = l.time;
    l.time += step * view.speed / length;
    l.eventTo = l.time;
    l.eventState = l.state;
    events = events || view.events;
  }
  if (pose) ApplyPose();
  if (!events) {
    if (layerCount == 1 && system_) {
      const Layer& l = layers_[0];
      const AnimatorStateView& view = rc.states[0][l.state];
      // Coasting needs a clock that nothing here has to watch: a single settled layer, no fade, no
      // events, and a length that does not follow the parameters.
      if (l.settled && l.previous < 0 && view.length >= 0) StartCoasting(view, rc.controller->layers[0].states[l.state]);
    }
    return false;
  }
  // Held while handlers run: one may swap the controller.
  const std::shared_ptr<const RuntimeAnimatorController> running = controller_.asset;
  for (size_t li = 0; li < layers_.size(); ++li) {
    // A handler of an earlier layer may have swapped the controller or disabled the animator; the
    // remaining spans then no longer count.
    if (controller_.asset != running || !isActiveAndEnabled()) break;
    if (running->states[li][layers_[li].eventState].events) FireEvents(li);
  }
  return true;
}

// From here the record owns the clock and layers_[0].time goes stale until LandClock copies it
// back. Clip and loop flag are kept here so the walk can call PoseClip without looking up the
// state.
void Animator::StartCoasting(const AnimatorStateView& view, const AnimatorState& state) {
  coasting_ = true;
  coastClip_ = state.clip;
  coastLoop_ = state.loop;
  AnimationSystem::Record& r = system_->RecordAt(systemSlot_);
  r.coasting = true;
  r.time = layers_[0].time;
  r.stateSpeed = view.speed;
  r.stateLength = view.length;
}

// Needs system_ and a valid slot, so the system lands an animator before it clears either.
void Animator::LandClock() noexcept {
  coasting_ = false;
  AnimationSystem::Record& r = system_->RecordAt(systemSlot_);
  r.coasting = false;
  layers_[0].time = r.time;
}

// Reads the live clock without ending the coasting.
float Animator::LayerTime(size_t layer) const noexcept {
  if (layer == 0 && coasting_) return system_->RecordAt(systemSlot_).time;
  return layers_[layer].time;
}

// Each event fires once per pass of the play head over its time, also when one step skips
// past it: an event at position k + t (pass k, t normalized) fires in the step whose span
// (from, to] holds it; one at the very start fires on the state's first step. Events stop as
// soon as a handler changes this layer's state or the controller, or disables the animator.
// Layers at weight 0 (other than the first) fire nothing.
void Animator::FireEvents(size_t li) {
  Layer& l = layers_[li];
  if (li > 0 && l.weight <= 0) return;
  // A step that did not move the clock, as at speed 0, fires nothing, so a paused animator does
  // not repeat its events.
  if (l.eventState < 0 || l.eventTo <= l.eventFrom) return;
  const RuntimeAnimatorController& rc = *controller_.asset;
  const AnimatorState& s = rc.controller->layers[li].states[l.eventState];
  // In a blend only the clip with the largest weight sends its events.
  const int clipIndex = s.clip >= 0 ? s.clip : ComputeBlend(s);
  const AnimationClip& clip = *rc.clips[clipIndex];
  if (clip.events.empty()) return;
  const uint32_t generation = l.generation;
  const float from = l.eventFrom, to = l.eventTo;
  const float lastPass = s.loop ? std::floor(to) : 0.0f;
  int passes = 0;
  // A looping 2 s clip with an event at 0.5 s, stepped from 0.9 to 1.3, tries passes 0 and 1: 0.25
  // is outside the span, 1.25 inside, so it fires once. Without a loop only pass 0 exists.
  for (float pass = s.loop ? std::floor(from) : 0.0f; pass <= lastPass && passes < kMaxEventPassesPerStep;
       pass += 1, ++passes) {
    for (const AnimationEvent& e : clip.events) {
      const float at = pass + e.time / clip.length;
      if (!((at > from && at <= to) || (at == 0 && from == 0))) continue;
      SendEvent(e);
      if (l.generation != generation || !isActiveAndEnabled() || controller_.asset.get() != &rc) return;
    }
  }
}

// The call goes to each component of the object that has a method of this name, not just the
// first. A wrong argument count is logged and that component skipped.
void Animator::SendEvent(const AnimationEvent& e) {
  EventArgsContext ctx;
  GameObject& go = gameObject();
  // By index: a handler may add components to this object.
  for (size_t i = 0; i < go.components().size(); ++i) {
    Component* target = go.components()[i].get();
    const MethodInfo* method = target->type().FindMethod(e.function);
    if (!method) continue;
    if (method->params.size() != e.args->size()) {
      Debug::Log("Animator %s: event %s passes %zu argument(s), %s takes %zu", DebugPath().c_str(), e.function.c_str(),
                 e.args->size(), target->DebugPath().c_str(), method->params.size());
      continue;
    }
    Guarded(target, "AnimationEvent", [&] { method->invoke(static_cast<Object*>(target), *e.args, ctx); });
  }
}

// --- life cycle -----------------------------------------------------------------------------

void Animator::OnEnable() {
  // The system copies speed and culling settings when it adds the animator, so values set while
  // disabled arrive here. Without an animation system, system_ stays null and no step runs.
  if (auto* system = dynamic_cast<AnimationSystem*>(World::Current().system(SystemSlot::Animation))) system->Add(*this);
}

void Animator::SetSpeed(float speed) {
  speed_ = speed;
  // The walk reads the record's copy, so both must be written; the culling setters below follow
  // the same rule.
  if (system_) system_->RecordAt(systemSlot_).speed = speed;
}

void Animator::SetCullingMode(AnimatorCullingMode mode) {
  cullingMode_ = mode;
  if (system_) system_->RecordAt(systemSlot_).culls = mode == AnimatorCullingMode::CullUpdateTransforms;
}

void Animator::SetCullingRadius(float radius) {
  cullingRadius_ = radius;
  if (system_) system_->RecordAt(systemSlot_).cullingRadius = radius;
}

void Animator::OnDisable() {
  // Removal lands the clock first, so state and time stay in layers_ and play goes on from there
  // when enabled again.
  if (system_) system_->Remove(*this);
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Property<AnimatorControllerRef>("controller", &Animator::runtimeAnimatorController,
                                    &Animator::SetRuntimeAnimatorController);
  // The lower bound belongs to the reflected property. SetSpeed itself takes any value, and a
  // negative step is cut to 0 in Advance.
  t.Property<float>("speed", &Animator::speed, &Animator::SetSpeed).Min(0);
  t.Property<AnimatorCullingMode>("cullingMode", &Animator::cullingMode, &Animator::SetCullingMode);
  t.Property<float>("cullingRadius", &Animator::cullingRadius, &Animator::SetCullingRadius).Positive();
  t.ReadOnly<int>("layerCount", &Animator::layerCount);
  t.Method("Play", &Animator::PlayNamed);
  t.Method("SetBool", &Animator::SetBoolNamed);
  t.Method("SetFloat", &Animator::SetFloatNamed);
  t.Method("SetLayerWeight", &Animator::SetLayerWeight);
  t.Method("Rebind", &Animator::Rebind);
}

}  // namespace evac
