/*
 * Prints a box as centre and half-size, not full size.
 */
#include "engine/math/Bounds.h"

#include <ostream>

namespace evac {

std::ostream& operator<<(std::ostream& os, Bounds b) {
    return os << "Center: " << b.center << ", Extents: " << b.extents;
}

}  // namespace evac
