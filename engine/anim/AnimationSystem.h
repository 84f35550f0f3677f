// Advances every enabled animator once per frame in the animation phase and caches the
// controller files of its world. The walk reads one dense record per animator, in enable order
// (no allocation per frame): an animator that only runs its clock (most of a crowd) is stepped
// there without its component being touched, and posed only when the camera may see it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/CameraCulling.h"
#include "engine/scene/World.h"

namespace evac {

class Animator;
class Camera;
class Transform;
struct RuntimeAnimatorController;

class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  ~AnimationSystem() override;

  void Step(float deltaTime) override;

  // A controller or override-set file (one with a "base" key), parsed once. Throws LoadError.
  std::shared_ptr<const RuntimeAnimatorController> LoadController(std::string_view path);
  size_t animatorCount() const noexcept { return records_.size() - holes_; }

  void Add(Animator& animator);
  void Remove(Animator& animator);

  // The view of `camera` (null: none) as it stands now, worked out again only when the camera,
  // its pose or its lens changed since the last call (a crowd's culling and its bars ask for the
  // same camera's every frame).
  const CameraCulling& ViewOf(const Camera* camera);

 private:
  friend class Animator;
  // What the walk needs of one animator, 40 bytes. A removal leaves a hole (null animator) that
  // walks skip; holes are closed, keeping the order, once they are half the list and nobody
  // walks it. Animators added during a walk wait for the next.
  struct Record {
    Animator* animator = nullptr;
    const Transform* self = nullptr;  // the animator's transform: where the culling test starts
    float speed = 1;                  // the animator's
    float cullingRadius = 2;          // [Units: m]
    // While coasting: the first layer's normalized time (the animator's own copy is stale) and
    // the state's speed and length, for the same arithmetic as a full step.
    float time = 0;
    float stateSpeed = 1, stateLength = 1;
    bool culls = false;  // CullUpdateTransforms
    bool coasting = false;
  };
  Record& RecordAt(uint32_t slot) { return records_[slot]; }
  void Compact();

  World& world_;
  CameraCulling::Lens lens_;
  CameraCulling view_;
  // The picture's shape changes only between frames (a resized window): asked once per frame.
  float aspect_ = 1;
  int64_t aspectFrame_ = -2;
  ObjectId aspectCamera_;
  std::vector<Record> records_;
  size_t holes_ = 0;
  int walking_ = 0;
  std::map<std::string, std::shared_ptr<const RuntimeAnimatorController>, std::less<>> cache_;
};

}  // namespace evac
