// A shared handle to a runnable animator controller (a controller file or an override set),
// and its authored form, so a component field can name one:
//   {"controller": "anim/zombie.json"}
//   {"controller": "anim/zombie.json", "overrides": {"Run": "RunLimp"}, "clips": {...}}
// The second form is an inline override set (same keys as an override file).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/reflect/TypeInfo.h"

namespace evac {

struct RuntimeAnimatorController;

struct AnimatorControllerRef {
  std::shared_ptr<const RuntimeAnimatorController> asset;

  explicit operator bool() const noexcept { return static_cast<bool>(asset); }
  const std::string& path() const;
  friend bool operator==(const AnimatorControllerRef& a, const AnimatorControllerRef& b) noexcept {
    return a.asset == b.asset;
  }

  // Through the current world's cache (parsed once per file). Throws LoadError.
  static AnimatorControllerRef Load(std::string_view path);
};

template <class V, class Enable>
struct Codec;

template <>
struct Codec<AnimatorControllerRef, void> {
  static constexpr const char* name = "animator controller";
  static void Read(AnimatorControllerRef& v, const Json& in, ValueContext& ctx);
  static Json Write(const AnimatorControllerRef& v);
};

}  // namespace evac
