#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/CameraCulling.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace evac {

AnimationSystem::~AnimationSystem() {
  for (Record& r : records_)
    if (r.animator) {
      r.animator->Land();
      r.animator->system_ = nullptr;
    }
}

void AnimationSystem::Add(Animator& animator) {
  if (animator.system_ == this) return;
  animator.system_ = this;
  animator.systemSlot_ = static_cast<uint32_t>(records_.size());
  Record& r = records_.emplace_back();
  r.animator = &animator;
  r.self = &animator.transform();
  r.speed = animator.speed_;
  r.cullingRadius = animator.cullingRadius_;
  r.culls = animator.cullingMode_ == AnimatorCullingMode::CullUpdateTransforms;
}

void AnimationSystem::Remove(Animator& animator) {
  if (animator.system_ != this) return;
  animator.Land();
  records_[animator.systemSlot_] = Record{};
  animator.system_ = nullptr;
  ++holes_;
  if (walking_ == 0) Compact();
}

void AnimationSystem::Compact() {
  if (holes_ == 0 || holes_ * 2 < records_.size()) return;
  size_t out = 0;
  for (const Record& r : records_) {
    if (!r.animator) continue;
    r.animator->systemSlot_ = static_cast<uint32_t>(out);
    records_[out++] = r;
  }
  records_.resize(out);
  holes_ = 0;
}

namespace {

// The view in the space of the parents the crowd stands under, a few at a time: members are
// enabled side by side, so the last few parents nearly always hold the next one's. Nothing
// but clip event handlers runs during the step, so the views hold until one may have run.
// Exactly (+0, +0, +0); a -0 just takes the longer way.
inline bool AllZeroBits(Vector3 v) {
  uint32_t x, y, z;
  std::memcpy(&x, &v.x, 4);
  std::memcpy(&y, &v.y, 4);
  std::memcpy(&z, &v.z, 4);
  return (x | y | z) == 0;
}

class ParentViews {
 public:
  explicit ParentViews(const CameraCulling& world) : world_(world) {}

  // Whether the sphere of `radius` around the object's position may be seen.
  bool Sees(const Transform& object, float radius) {
    // A model sits at its moving root's origin: the point is the root's, and the root's is
    // its local position in its parent's space.
    const Transform* t = &object;
    Vector3 local = t->localPosition();
    while (AllZeroBits(local) && t->parent()) {
      t = t->parent();
      local = t->localPosition();
    }
    const Transform* parent = t->parent();
    if (!parent) return world_.Sees(local, radius);
    const Entry& e = Lookup(*parent);
    if (!e.uniform) return world_.Sees(parent->TransformPoint(local), radius);
    return e.view.Sees(local, radius * e.inverseScale);
  }

  // Event handlers ran: any parent may have moved.
  void Forget() {
    for (Entry& e : entries_) e.parent = nullptr;
  }

 private:
  struct Entry {
    const Transform* parent = nullptr;
    bool uniform = false;  // a parent scaled unevenly turns spheres into ellipsoids: tested in the world
    float inverseScale = 1;
    CameraCulling view;
  };
  static constexpr int kEntries = 4;

  const Entry& Lookup(const Transform& parent) {
    for (const Entry& e : entries_)
      if (e.parent == &parent) return e;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    const Transform::WorldPose pose = parent.worldPose();
    e.parent = &parent;
    e.uniform = pose.scale.x > 0 && pose.scale.x == pose.scale.y && pose.scale.x == pose.scale.z;
    if (e.uniform) {
      e.inverseScale = 1 / pose.scale.x;
      e.view = world_.InLocalSpace(pose.position, pose.rotation, pose.scale.x);
    }
    return e;
  }

  const CameraCulling& world_;
  Entry entries_[kEntries];
  int next_ = 0;
};

}  // namespace

const CameraCulling& AnimationSystem::ViewOf(const Camera* camera) {
  if (camera) {
    const int64_t frame = Time::frameCount();
    if (frame != aspectFrame_ || camera->id() != aspectCamera_) {
      aspect_ = camera->aspect();
      aspectFrame_ = frame;
      aspectCamera_ = camera->id();
    }
  }
  const CameraCulling::Lens lens = CameraCulling::LensOf(camera, aspect_);
  if (!(lens == lens_)) {
    lens_ = lens;
    view_ = CameraCulling::Of(camera, aspect_);
  }
  return view_;
}

void AnimationSystem::Step(float deltaTime) {
  const CameraCulling view = ViewOf(Camera::main());
  ParentViews views(view);
  ++walking_;
  struct EndWalk {
    AnimationSystem& system;
    ~EndWalk() {
      if (--system.walking_ == 0 && system.holes_) system.Compact();
    }
  } end{*this};
  // Animators enabled by an event handler during this step wait for the next one. A handler
  // may add some (the records may move): a record is not held across a full step.
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    Record& r = records_[i];
    if (!r.animator) continue;
    const bool pose = !r.culls || (view.hasCamera() && views.Sees(*r.self, r.cullingRadius));
    if (r.coasting) {
      // The same arithmetic as Animator::Advance; posing runs no handler.
      const float step = std::max(0.0f, deltaTime * r.speed);
      r.time += step * r.stateSpeed / r.stateLength;
      if (pose) r.animator->PoseClip(r.animator->coastClip_, r.time, r.animator->coastLoop_);
    } else if (r.animator->Advance(deltaTime, pose)) {
      views.Forget();
    }
  }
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
