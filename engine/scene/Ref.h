// The object table and weak handles live in the core layer (engine/object); this name stays so
// code that reaches them through the scene keeps building.
#pragma once

#include "engine/object/Ref.h"
