// The game's collision queries (static, on the current World's physics system). Layer masks
// are bitmasks of GameObject layers; ProjectSettings::LayerMask builds them from names.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace evac {

class Collider;

struct Physics {
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  // Colliders overlapping the sphere (boundary included), triggers included, in creation order.
  // The first form fills `out` (cleared first) so a caller can keep one vector and not allocate.
  static void OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out);
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = kAllLayers);
  static int OverlapSphereCount(Vector3 center, float radius, uint32_t layerMask = kAllLayers);
  // Nearest hit along the ray within maxDistance; triggers are passed through unless asked for.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask = kAllLayers,
                      RaycastHit* hit = nullptr, bool hitTriggers = false);
  static void SyncTransforms();
};

}  // namespace evac
