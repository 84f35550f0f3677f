// Marks a solid box that the navmesh goes around (walls, cages, borders, crates). See
// NavWalkable.h for the marking convention. Baked once when the scene loads; moving the
// object later does not re-carve the mesh (call NavSystem::Bake for that).
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace evac {

template <class T> class TypeBuilder;

class NavObstacle : public Component {
 public:
  Vector3 center;                 // [Units: m, local] middle of the box
  Vector3 size{1, 1, 1};          // [Units: m, local] [Limit: >= 0 on each axis]

  static void Reflect(TypeBuilder<NavObstacle>& t);
};

}  // namespace evac
