// The game's view of the preferences store (static, on the current World's store).
#pragma once

#include <string>
#include <string_view>

namespace evac {

struct PlayerPrefs {
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // A saved value outside what the game writes: told once (see Prefs::ReportDamaged).
  static void ReportDamaged(std::string_view key, const std::string& found, const std::string& readAs);
};

}  // namespace evac
