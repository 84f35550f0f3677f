/*
 * Converts between a controller reference's JSON form and a shared handle. Reading checks the
 * shape and keys, loads the named controller through the current world's animation system, and
 * wraps it in an override set when "overrides" or "clips" is present. The target is assigned last,
 * so an exception on the way leaves the old handle in place.
 */
#include "engine/anim/AnimatorControllerRef.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/LoadError.h"
#include "engine/reflect/Codec.h"

namespace evac {

const std::string& AnimatorControllerRef::path() const {
  static const std::string empty;
  return asset ? asset->path : empty;
}

AnimatorControllerRef AnimatorControllerRef::Load(std::string_view path) {
  // The cast gives null both for an empty slot and for a system of another type, so one check
  // covers the two.
  auto* system = dynamic_cast<AnimationSystem*>(World::Current().system(SystemSlot::Animation));
  if (!system) throw LoadError(std::string(path) + ": no animation system in this world");
  return AnimatorControllerRef{system->LoadController(path)};
}

void Codec<AnimatorControllerRef, void>::Read(AnimatorControllerRef& v, const Json& in, ValueContext&) {
  if (in.is_null()) {
    v = {};
    return;
  }
  if (!in.is_object() || !in.contains("controller") || !in["controller"].is_string())
    codec::Expected("{\"controller\": \"anim/x.json\"} or null", in);
  for (const auto& [key, value] : in.items())
    if (key != "controller" && key != "overrides" && key != "clips")
      throw ValueError("unknown key \"" + key + "\" (expected controller, overrides, clips)");
  try {
    AnimatorControllerRef loaded = AnimatorControllerRef::Load(in["controller"].get<std::string>());
    if (in.contains("overrides") || in.contains("clips"))
      loaded.asset = ParseAnimatorOverride(loaded.asset, in, loaded.path() + " (inline overrides)");
    v = std::move(loaded);
  } catch (const LoadError& e) {
    throw ValueError(e.what());
  }
}

Json Codec<AnimatorControllerRef, void>::Write(const AnimatorControllerRef& v) {
  // An empty handle becomes null, which Read turns back into an empty handle.
  return v ? Json{{"controller", v.path()}} : Json(nullptr);
}

}  // namespace evac
