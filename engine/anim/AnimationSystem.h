// Advances every enabled animator once per frame in the animation phase (one flat list in
// enable order; no allocation per frame) and caches the controller files of its world.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/containers/StableList.h"
#include "engine/scene/World.h"

namespace evac {

class Animator;
struct RuntimeAnimatorController;

class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  ~AnimationSystem() override;

  void Step(float deltaTime) override;

  // A controller or override-set file (one with a "base" key), parsed once. Throws LoadError.
  std::shared_ptr<const RuntimeAnimatorController> LoadController(std::string_view path);
  size_t animatorCount() const noexcept { return animators_.size(); }

  void Add(Animator& animator);
  void Remove(Animator& animator);

 private:
  World& world_;
  StableList<Animator> animators_;
  std::map<std::string, std::shared_ptr<const RuntimeAnimatorController>, std::less<>> cache_;
};

}  // namespace evac
