// RectMask2D: clips everything below its object to its rect, for drawing (the renderer
// scissors) and for presses (an item scrolled out of a viewport cannot be pressed).
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

class RectMask2D final : public Behaviour {};

}  // namespace evac
