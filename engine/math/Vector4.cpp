/*
 * Prints a vector as (x, y, z, w), with the stream's own float formatting.
 */
#include "engine/math/Vector4.h"

#include <ostream>

namespace evac {

std::ostream& operator<<(std::ostream& os, Vector4 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

}  // namespace evac
