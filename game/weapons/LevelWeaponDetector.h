// The persistent keeper of which gun the last finished level had. After every scene load it
// compares the new level's gun with that one: the same kind keeps the bought upgrades and the
// gun panel shut; another kind erases the previous gun's upgrade levels from the preferences.
// One live instance; a copy carried by a later scene removes its object.
#pragma once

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

  // Keys of the gun of the level last completed or restarted; memory only, empty after launch.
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

  static void Reflect(TypeBuilder<LevelWeaponDetector>& t);

 private:
  bool IsLive() const { return Instance.Get() == this; }
};

}  // namespace evac
