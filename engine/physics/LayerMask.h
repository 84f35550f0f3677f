// A set of layers for queries, authored as a list of layer names from assets/project.json
// (["Enemy", "Player"]) or as a raw bit mask. Unknown names are load errors.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/Codec.h"

namespace evac {

struct LayerMask {
  uint32_t value = 0;

  constexpr bool Contains(int layer) const noexcept {
    return layer >= 0 && layer < 32 && (value >> layer) & 1u;
  }
  constexpr operator uint32_t() const noexcept { return value; }
};

template <>
struct Codec<LayerMask> {
  static constexpr const char* name = "layer mask";
  static void Read(LayerMask& v, const Json& in, ValueContext& ctx);
  static Json Write(const LayerMask& v);
};

}  // namespace evac
