// Plays an animator controller on its object: bool/float parameters (by name or by a hashed
// id), layers blended by weight (the higher layer wins per animated part, blended from the
// lower result), states with clips or blends of clips, transitions, Play(state), and clip events
// that call a registered method by name on the components of this object. Disabled, it freezes
// its pose. Advanced by the AnimationSystem in the animation phase of the frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorControllerRef.h"
#include "engine/anim/ParameterHash.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
class AnimationSystem;

// What an animator does while the active camera cannot see it. Culled, it still runs its
// transitions, advances its clips and fires their events; it only leaves its parts where they
// are, and poses them again in full the first step it is seen.
enum class AnimatorCullingMode : uint8_t { AlwaysAnimate, CullUpdateTransforms };
template <>
struct EnumNames<AnimatorCullingMode> {
  static constexpr const char* names[] = {"alwaysAnimate", "cullUpdateTransforms"};
};

struct AnimatorStateInfo {
  int nameHash = 0;
  float normalizedTime = 0;  // whole passes plus the fraction of the current one
  float length = 0;          // [Units: s]
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

class Animator final : public Behaviour {
 public:
  // The animation system keeps its own copy of these for its walk, so they change through the
  // setters.
  float speed() const noexcept { return speed_; }
  void SetSpeed(float speed);
  AnimatorCullingMode cullingMode() const noexcept { return cullingMode_; }
  void SetCullingMode(AnimatorCullingMode mode);
  float cullingRadius() const noexcept { return cullingRadius_; }
  void SetCullingRadius(float radius);

  // FNV-1a of the name; ids and names address the same parameters and states.
  static constexpr int StringToHash(std::string_view name) { return ParameterHash(name); }

  const AnimatorControllerRef& runtimeAnimatorController() const noexcept { return controller_; }
  // An override set of the same controller keeps parameters, weights and states (only the clips
  // change); another controller starts from its defaults.
  void SetRuntimeAnimatorController(AnimatorControllerRef controller);
  bool hasController() const noexcept { return static_cast<bool>(controller_); }

  // Unknown names and wrong types are ignored, as a controller may lack what a caller sets.
  // Code that sets a parameter every frame keeps its id (StringToHash, a compile-time constant
  // for a literal) and calls the id form: no hashing, and a set to the value already held costs
  // a compare (the layers only look at their transitions again when some value changed).
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;

  int layerCount() const noexcept { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view name) const;
  // Clamped to [0, 1]; the clamped value is what reads back. The first layer always blends at 1.
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // Layer -1: the first layer that has the state. A request for the state already playing lets
  // it continue unless a normalizedTime >= 0 is given; another state starts from its beginning.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1) {
    Play(StringToHash(stateName), layer, normalizedTime);
  }
  void Play(int stateHash, int layer = -1, float normalizedTime = -1);
  // Blends from the current state over `duration` seconds (no effect if already in that state).
  void CrossFade(std::string_view stateName, float duration, int layer = -1);
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool HasState(int layer, int stateHash) const;

  // Finds the animated child transforms again (after the hierarchy changed).
  void Rebind() {
    Land();
    bindDirty_ = true;
  }
  // One step of `deltaTime` seconds (scaled by speed): transitions, time, pose, then events.
  void Advance(float deltaTime) { Advance(deltaTime, true); }
  // The same step; without `pose` the parts are left as they are (the animator is culled).
  // Returns whether clip events may have run handlers (which may have moved anything).
  bool Advance(float deltaTime, bool pose);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Animator>& t);

 private:
  struct Layer {
    int state = 0;
    float time = 0;  // normalized
    int previous = -1;
    float previousTime = 0;
    float fade = 0;  // [Units: s]
    float fadeDuration = 0;
    float weight = 1;
    uint32_t generation = 0;  // bumps on every state change
    // The span the current state covered in the last step, for its events.
    float eventFrom = 0, eventTo = 0;
    int eventState = -1;
    // No transition can leave the current state until a parameter changes or the state does.
    bool settled = false;
  };

  void ResetToDefaults();
  void Bind();
  int FindLayerWithState(int stateHash) const;
  void EnterState(Layer& layer, int state, float duration);
  bool ConditionsHold(const AnimatorTransition& t, const Layer& layer) const;
  // Takes the first transition out of the layer's state that holds, or marks the layer settled.
  void Transition(size_t layerIndex, Layer& layer);
  void AdvanceFade(size_t layerIndex, Layer& layer, float step);
  void SetParameter(int id, AnimatorParameterType type, float value);
  void Unsettle() noexcept {
    Land();
    for (Layer& l : layers_) l.settled = false;
  }
  // While coasting, the first layer's clock lives in the system's record of this animator (its
  // walk runs it there); this brings it back and ends the coasting, before anything reads or
  // changes the layers.
  void Land() noexcept {
    if (coasting_) LandClock();
  }
  void LandClock() noexcept;
  // The layer's normalized time, wherever it lives now.
  float LayerTime(size_t layer) const noexcept;
  // After a step that left nothing to do but run the clock: hands the clock to the system.
  void StartCoasting(const AnimatorStateView& view, const AnimatorState& state);
  // Blend weights of a state's clips into blendWeights_; returns the dominant clip index.
  int ComputeBlend(const AnimatorState& s);
  float StateLength(const AnimatorState& s);
  void SampleState(size_t layerIndex, const AnimatorState& s, float normalizedTime, float weight);
  void SampleClip(int clipIndex, float normalizedTime, bool loop, float weight);
  // Writes one clip's values straight to the parts (a lone clip at full weight).
  void PoseClip(int clipIndex, float normalizedTime, bool loop);
  void ApplyPose();
  void FireEvents(size_t layerIndex);
  void SendEvent(const AnimationEvent& e);
  // Reflection-facing forms (std::string arguments).
  void PlayNamed(std::string state) { Play(state); }
  void SetBoolNamed(std::string name, bool value) { SetBool(name, value); }
  void SetFloatNamed(std::string name, float value) { SetFloat(name, value); }

  AnimatorControllerRef controller_;
  std::vector<float> params_;  // by parameter index; bools as 0 / 1
  std::vector<Layer> layers_;
  // Per channel of the controller, sized once per controller so a step never allocates.
  std::vector<Ref<Transform>> targets_;
  std::vector<float> layerSum_;     // 4 per channel: the layer's weighted value
  std::vector<float> layerWeight_;  // per channel: total weight the layer put on it
  std::vector<float> pose_;         // 4 per channel: the result so far
  std::vector<uint8_t> posed_;      // per channel: some layer moved it this step
  std::vector<float> blendWeights_;
  std::vector<AnimatorKeySpan> keySpans_;  // per key-time list of the clip being posed
  float speed_ = 1;  // [Limit: >= 0] playback rate of every layer
  AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
  // [Units: m] [Limit: > 0] radius around the object's position that its parts stay within,
  // for the visibility test of CullUpdateTransforms
  float cullingRadius_ = 2;
  bool bindDirty_ = true;
  // Set by a step that left nothing to do but run the clock (and, when seen, pose its clip):
  // one layer, settled, no fade, one clip without events; only ever while listed in a system,
  // which then runs the clock in its own record. Anything that could change that lands it.
  bool coasting_ = false;
  int coastClip_ = 0;  // the coasting state's clip
  bool coastLoop_ = true;
  AnimationSystem* system_ = nullptr;
  friend class AnimationSystem;
  uint32_t systemSlot_ = 0;
  friend uint32_t& StableListSlot(Animator& a) { return a.systemSlot_; }
};

}  // namespace evac
