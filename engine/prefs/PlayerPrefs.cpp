/*
 * Forwards each static call to the store of the current World, so stored kinds, damage reports and
 * PrefsError behave just as they do in Prefs.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"

namespace evac {

// Fetched on every call and not cached, so no reference to an earlier World's store is kept here.
static Prefs& P() { return World::Current().prefs(); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return P().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return P().GetFloat(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { P().SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { P().SetFloat(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return P().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { P().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { P().DeleteAll(); }
void PlayerPrefs::ReportDamaged(std::string_view key, const std::string& found, const std::string& readAs) {
  P().ReportDamaged(key, found, readAs);
}

}  // namespace evac
