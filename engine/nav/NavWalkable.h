// Marks an object as walkable ground for the navmesh baked when a scene loads.
//
// How the scene says where agents may walk (the navigation marking convention):
//  - NavWalkable: a box in the object's local space (`center`, `size`; default the unit box,
//    so a cube scaled to 20 x 1 x 20 needs no fields). Its upward-facing side is ground; the
//    rest of the box is solid. A `size.y` of 0 makes a flat plate.
//  - NavObstacle (NavObstacle.h): a box in the object's local space that is solid and never
//    walkable, not even its top; walls, cages and borders carry it. The mesh keeps an agent
//    radius away from it.
// Both follow the object's whole transform (position, rotation, scale) at bake time, and only
// markers on objects active in the hierarchy take part. They are their own boxes, independent
// of colliders, so a trigger volume never carves the mesh by accident.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace evac {

template <class T> class TypeBuilder;

class NavWalkable : public Component {
 public:
  Vector3 center;                 // [Units: m, local] middle of the box
  Vector3 size{1, 1, 1};          // [Units: m, local] [Limit: >= 0 on each axis]

  static void Reflect(TypeBuilder<NavWalkable>& t);
};

}  // namespace evac
