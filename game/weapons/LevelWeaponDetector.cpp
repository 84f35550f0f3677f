#include "game/weapons/LevelWeaponDetector.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "game/weapons/LevelWeapon.h"

namespace evac {

void LevelWeaponDetector::Awake() {
  if (Instance) {
    World::Current().Destroy(&gameObject());
  } else {
    Instance = this;
    World::Current().DontDestroyOnLoad(gameObject());
  }
  _previousWeaponTags.clear();
  _currentWeaponTags.clear();
}

void LevelWeaponDetector::OnEnable() {
  // A copy on its way out must not judge the next level against its own empty memory.
  if (IsLive()) World::Current().sceneLoaded.Subscribe(this, &LevelWeaponDetector::OnSceneLoaded);
}

void LevelWeaponDetector::OnDisable() {
  World::Current().sceneLoaded.Unsubscribe(this, &LevelWeaponDetector::OnSceneLoaded);
}

void LevelWeaponDetector::OnDestroy() {
  if (IsLive()) Instance = nullptr;
}

void LevelWeaponDetector::OnSceneLoaded(const Scene&) {
  // Guarded so a broken weapon object stops only this handler, not the subscribers after it.
  Guarded(this, "OnSceneLoaded", [this] {
    // A level without a gun (the boot scene, a menu) leaves the memory as it was.
    GameObject* holder = GameObject::FindWithTag("LevelWeapon");
    if (!holder) return;
    _levelWeapon = holder->GetComponent<LevelWeapon>();
    _currentWeaponTags = _levelWeapon->upgradeValues;

    if (_previousWeaponTags.empty()) return;  // first level of the run: the panel opens
    // A gun without keys has no kind to compare; erasing on it would cost the player upgrades.
    if (_currentWeaponTags.empty()) return;
    if (_previousWeaponTags[0] == _currentWeaponTags[0]) {
      _levelWeapon->isUIEnabled = false;
      return;
    }
    // Another gun: the previous one's bought levels go, so it starts again from level 1.
    for (const std::string& key : _previousWeaponTags)
      if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
  });
}

void LevelWeaponDetector::Reflect(TypeBuilder<LevelWeaponDetector>& t) {
  t.Field("_previousWeaponTags", &LevelWeaponDetector::_previousWeaponTags).State();
  t.Field("_currentWeaponTags", &LevelWeaponDetector::_currentWeaponTags).State();
  t.Field("_levelWeapon", &LevelWeaponDetector::_levelWeapon).State();
}

}  // namespace evac
