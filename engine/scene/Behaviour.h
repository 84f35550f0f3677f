// A component with an enabled flag and engine callbacks. Only callbacks a type overrides are
// scheduled (the registry detects overrides), so an empty behaviour costs nothing per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace evac {

class Collider;

class Behaviour : public Component {
 public:
  bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const noexcept { return live_; }

  // Runs the routine at once up to its first suspension; it then resumes in the routine phase
  // of later frames. It stops without resuming when this object is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle);
  void StopAllCoroutines();

  // Engine callbacks; override the ones you need.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class GameObject;
  friend class RoutineScheduler;
  friend struct CallbackSlot;
  static constexpr uint32_t kNoSlot = 0xffffffffu;
  // One byte, in the tail of the component's fields, so a renderer fits a smaller block.
  bool enabled_ : 1 = true;
  bool live_ : 1 = false;  // between OnEnable and OnDisable
  bool awoken_ : 1 = false;
  bool started_ : 1 = false;
  bool startQueued_ : 1 = false;
  uint32_t listSlot_[3] = {kNoSlot, kNoSlot, kNoSlot};  // update, late update, fixed update
  uint32_t firstRoutine_ = kNoSlot;  // head of the scheduler's chain of slots owned by this
};

}  // namespace evac
