#include "game/weapons/LevelWeaponDetector.h"

#include <algorithm>
#include <string_view>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "game/core/ProjectTags.h"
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
  // Only the live keeper reads the memory; a copy is on its way out.
  if (IsLive() && PlayerPrefs::HasKey(kPreviousWeaponKey))
    _previousWeaponTags = DecodeTags(PlayerPrefs::GetInt(kPreviousWeaponKey));
}

void LevelWeaponDetector::SaveLevelWeapon() {
  _previousWeaponTags = _currentWeaponTags;
  if (const std::optional<int> saved = EncodeTags(_previousWeaponTags))
    PlayerPrefs::SetInt(kPreviousWeaponKey, *saved);
  else if (PlayerPrefs::HasKey(kPreviousWeaponKey))
    PlayerPrefs::DeleteKey(kPreviousWeaponKey);
}

std::optional<int> LevelWeaponDetector::EncodeTags(const std::vector<std::string>& tags) {
  if (tags.empty() || tags.size() > kMaxSavedKeys) return std::nullopt;
  int value = 0;
  for (const std::string& tag : tags) {
    const auto& keys = ProjectTags::kUpgradeKeys;
    const auto it = std::find(keys.begin(), keys.end(), std::string_view(tag));
    if (it == keys.end()) return std::nullopt;
    value = value * 100 + static_cast<int>(it - keys.begin()) + 1;
  }
  return value;
}

std::vector<std::string> LevelWeaponDetector::DecodeTags(int value) {
  std::vector<std::string> tags;
  const auto& keys = ProjectTags::kUpgradeKeys;
  for (; value > 0; value /= 100) {
    const int place = value % 100;
    if (place < 1 || place > static_cast<int>(keys.size())) return {};
    tags.insert(tags.begin(), keys[static_cast<size_t>(place - 1)]);
  }
  return tags;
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
  t.Method("SaveLevelWeapon", &LevelWeaponDetector::SaveLevelWeapon);
}

}  // namespace evac
