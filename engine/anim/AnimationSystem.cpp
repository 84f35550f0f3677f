#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace evac {

AnimationSystem::~AnimationSystem() {
  for (Animator* a : animators_.items())
    if (a) a->system_ = nullptr;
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

// The active camera's view volume, for a sphere test in camera space (the camera looks along
// +z). Without a camera nothing is seen.
struct CullView {
  bool camera = false;
  bool orthographic = false;
  Matrix4x4 worldToCamera;
  float halfX = 0, halfY = 0;  // at distance 1 (perspective) or absolute (orthographic)
  float secX = 1, secY = 1;    // how far a side plane's normal tilts: 1 / cos of its angle
  float nearZ = 0, farZ = 0;

  static CullView Of(const Camera* cam) {
    CullView v;
    if (!cam) return v;
    v.camera = true;
    v.orthographic = cam->orthographic;
    v.worldToCamera = cam->worldToCameraMatrix();
    const float aspect = cam->aspect();
    const float halfHeight =
        cam->orthographic ? cam->orthographicSize : std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    v.halfY = halfHeight;
    v.halfX = halfHeight * aspect;
    v.secX = std::sqrt(1 + v.halfX * v.halfX);
    v.secY = std::sqrt(1 + v.halfY * v.halfY);
    v.nearZ = cam->nearClipPlane;
    v.farZ = cam->farClipPlane;
    return v;
  }

  bool Sees(Vector3 world, float radius) const {
    if (!camera) return false;
    const Vector3 p = worldToCamera.MultiplyPoint3x4(world);
    if (p.z < nearZ - radius || p.z > farZ + radius) return false;
    if (orthographic) return std::fabs(p.x) <= halfX + radius && std::fabs(p.y) <= halfY + radius;
    return std::fabs(p.x) - p.z * halfX <= radius * secX && std::fabs(p.y) - p.z * halfY <= radius * secY;
  }
};

}  // namespace

void AnimationSystem::Step(float deltaTime) {
  const CullView view = CullView::Of(Camera::main());
  // Animators enabled by an event handler during this step wait for the next one.
  animators_.Step([&](Animator& a) {
    const bool pose = a.cullingMode == AnimatorCullingMode::AlwaysAnimate ||
                      view.Sees(a.transform().position(), a.cullingRadius);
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
