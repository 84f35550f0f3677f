// The persistent keeper of which gun the last finished level had. After every scene load it
// compares the new level's gun with that one: the same kind keeps the bought upgrades and the
// gun panel shut; another kind erases the previous gun's upgrade levels from the preferences.
// The memory is kept in the preferences too, so a restart of the program decides the same way.
// One live instance; a copy carried by a later scene removes its object.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class LevelWeapon;
struct Scene;

class LevelWeaponDetector : public Behaviour {
 public:
  // The live keeper; empty before the first one wakes and once it is gone.
  static inline Ref<LevelWeaponDetector> Instance;

  // The preference that keeps _previousWeaponTags across runs: each key as its place in the
  // upgrade key table plus one, two decimal digits per key, the first key first (the pistol's
  // three keys, places 6 to 8, read 070809). Absent: no memory.
  static constexpr const char* kPreviousWeaponKey = "PreviousWeapon";
  static constexpr size_t kMaxSavedKeys = 4;  // eight digits still fit an int

  // Keys of the gun of the level last completed or restarted; read back from the preferences
  // when the keeper wakes.
  std::vector<std::string> _previousWeaponTags;
  // Keys of the current level's gun, read from its LevelWeapon after the scene loads (which
  // copied them from the gun the character was handed).
  std::vector<std::string> _currentWeaponTags;
  Ref<LevelWeapon> _levelWeapon;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Looks up the new level's gun and keeps or erases the previous gun's upgrades.
  void OnSceneLoaded(const Scene& scene);
  // The current level's gun becomes the previous one, in memory and in the preferences.
  void SaveLevelWeapon();

  // The preference value for a key list; empty when a key is not an upgrade key or the list is
  // too long to fit, and then nothing is saved (after a restart nothing is erased).
  static std::optional<int> EncodeTags(const std::vector<std::string>& tags);
  // The key list of a preference value; empty for a value that names no list of upgrade keys.
  static std::vector<std::string> DecodeTags(int value);

  static void Reflect(TypeBuilder<LevelWeaponDetector>& t);

 private:
  bool IsLive() const { return Instance.Get() == this; }
};

}  // namespace evac
