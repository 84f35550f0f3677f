// The number an animator parameter or state is known by at run time: a 32-bit FNV-1a hash of
// its name, so game code can look one up by a constant worked out at compile time.
#pragma once

#include <cstdint>
#include <string_view>

namespace evac {

constexpr int ParameterHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return static_cast<int>(h);
}

}  // namespace evac
