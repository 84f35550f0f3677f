/*
 * Prints the four channels as stored floats, without clamping them first.
 */
#include "engine/math/Color.h"

#include <ostream>

namespace evac {

std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace evac
