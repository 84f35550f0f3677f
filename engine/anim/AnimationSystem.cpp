#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/CameraCulling.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/scene/Transform.h"

namespace evac {

AnimationSystem::~AnimationSystem() {
  for (Animator* a : animators_) a->system_ = nullptr;
}

void AnimationSystem::Add(Animator& animator) {
  animator.system_ = this;
  animators_.Add(animator);
}

void AnimationSystem::Remove(Animator& animator) {
  animator.system_ = nullptr;
  animators_.Remove(animator);
}

namespace {

// Where the object is in the world, without bringing its own world values up to date: a model
// sits at its moving root's origin, and the root moves again before anybody reads its rotation,
// so working the rotation out here would be wasted. The same point position() gives.
Vector3 CullingCentre(const Transform& object) {
  const Transform* t = &object;
  for (;;) {
    const Vector3 local = t->localPosition();
    const Transform* parent = t->parent();
    if (!parent) return local;
    if (local.x != 0 || local.y != 0 || local.z != 0) return parent->TransformPoint(local);
    t = parent;
  }
}

}  // namespace

void AnimationSystem::Step(float deltaTime) {
  const CameraCulling view = CameraCulling::OfMain();
  // Animators enabled by an event handler during this step wait for the next one.
  animators_.ForEach([&](Animator& a) {
    const bool pose = a.cullingMode == AnimatorCullingMode::AlwaysAnimate ||
                      (view.hasCamera() && view.Sees(CullingCentre(a.transform()), a.cullingRadius));
    a.Advance(deltaTime, pose);
  });
}

std::shared_ptr<const RuntimeAnimatorController> AnimationSystem::LoadController(std::string_view path) {
  auto hit = cache_.find(path);
  if (hit != cache_.end()) return hit->second;
  const nlohmann::json& json = world_.assets().LoadJson(path);
  const std::string file(path);
  if (!json.is_object()) throw LoadError(file + ": an animator controller is one object");
  std::shared_ptr<const RuntimeAnimatorController> loaded;
  auto base = json.find("base");
  if (base != json.end()) {
    if (!base->is_string()) throw LoadError(file + ": base: expected a controller path");
    for (const auto& [key, value] : json.items())
      if (key != "base" && key != "overrides" && key != "clips") throw LoadError(file + ": " + key + ": unknown key");
    const std::string basePath = base->get<std::string>();
    if (basePath == file) throw LoadError(file + ": base: an override set cannot be its own base");
    std::shared_ptr<const RuntimeAnimatorController> baseController;
    try {
      baseController = LoadController(basePath);
    } catch (const LoadError& e) {
      throw LoadError(file + ": base: " + e.what());
    }
    loaded = ParseAnimatorOverride(std::move(baseController), json, file);
  } else {
    loaded = BuildRuntimeController(ParseAnimatorController(json, file), file);
  }
  cache_.emplace(file, loaded);
  return loaded;
}

}  // namespace evac
