/*
 * Ties the scope to the store that is current at construction.
 */
#include "engine/prefs/PlayerPrefsScope.h"

#include "engine/scene/World.h"

namespace evac {

PlayerPrefsScope::PlayerPrefsScope() : scope_(World::Current().prefs()) {}

}  // namespace evac
