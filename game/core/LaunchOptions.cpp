/*
 * Looks up launch options per World instead of globally.
 */
#include "game/core/LaunchOptions.h"

#include "engine/scene/WorldLocal.h"

namespace evac {

// Returned by reference so the app can fill them in.
LaunchOptions& LaunchOptions::Of(World& world) { return WorldLocal<LaunchOptions>::Get(world); }

}  // namespace evac
