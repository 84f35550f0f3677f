/*
 * Reflects the local box whose eight world-space corners NavSystem bakes as solid.
 */
#include "engine/nav/NavObstacle.h"

#include "engine/reflect/TypeBuilder.h"

namespace evac {

void NavObstacle::Reflect(TypeBuilder<NavObstacle>& t) {
  t.Field("center", &NavObstacle::center);
  t.Field("size", &NavObstacle::size).Min(0);
}

}  // namespace evac
