/*
 * Prints a vector as "(x, y)" using the stream's current number formatting.
 */
#include "engine/math/Vector2.h"

#include <ostream>

namespace evac {

std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << '(' << v.x << ", " << v.y << ')';
}

}  // namespace evac
