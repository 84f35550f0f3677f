/*
 * Binds the walkable box's two fields by name, keeping size from going negative.
 */
#include "engine/nav/NavWalkable.h"

#include "engine/reflect/TypeBuilder.h"

namespace evac {

void NavWalkable::Reflect(TypeBuilder<NavWalkable>& t) {
  t.Field("center", &NavWalkable::center);
  t.Field("size", &NavWalkable::size).Min(0);
}

}  // namespace evac
