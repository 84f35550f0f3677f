#include "game/weapons/LevelWeapon.h"

#include "engine/assets/TemplateCodec.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRegistry.h"
#include "game/core/ProjectTags.h"
#include "game/core/UIManager.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac {

void LevelWeapon::Awake() {
  imageContainer->transform().SetLocalScale(Vector3::zero());
  _playerStateMachine = Deref(GameObject::FindWithTag(Tags::kPlayer)).GetComponent<PlayerStateMachine>();
  _playerStateMachine->ChangeObject(weaponController);
  // Read back from the copy, so the keys the keeper compares are the ones the character holds.
  upgradeValues = _playerStateMachine->currentEquippedObject->upgradeValues;
}

void LevelWeapon::Start() {
  imageContainer->SetActive(true);
  gunImage->SetSprite(gunSprite);
  if (isUIEnabled) StartCoroutine(OpenPanelOnceStarted());
}

Routine LevelWeapon::OpenPanelOnceStarted() {
  // The panel would open over the start menu and take the tap meant for it: it waits until
  // the player has started the level (at once on later levels; no manager, no wait).
  while (UIManager* ui = UIManager::Instance.Get()) {
    if (ui->isGameStart) break;
    co_await NextFrame();
  }
  // A level already over has no use for the panel.
  if (UIManager* ui = UIManager::Instance.Get(); ui && ui->MenusOwnInput()) co_return;
  panelOpen_ = true;
  tween::DOScale(imageContainer->transform(), Vector3::one(), kPanelSeconds);
}

void LevelWeapon::Update() {
  if (!panelOpen_) return;
  UIManager* ui = UIManager::Instance.Get();
  if (ui && ui->isGameStart && ui->MenusOwnInput()) CloseWeaponPanel();
}

void LevelWeapon::CloseWeaponPanel() {
  panelOpen_ = false;
  Ref<GameObject> panel = imageContainer;
  // A grow still running would otherwise fight the shrink.
  tween::DOKill(panel->transform());
  tween::DOScale(panel->transform(), Vector3::zero(), kPanelSeconds).OnComplete([panel] { panel->SetActive(false); });
}

void LevelWeapon::Reflect(TypeBuilder<LevelWeapon>& t) {
  t.Field("isUIEnabled", &LevelWeapon::isUIEnabled);
  t.Field("weaponController", &LevelWeapon::weaponController);
  t.Field("gunImage", &LevelWeapon::gunImage);
  // Checked when the data loads, so opening the panel can never fail on the picture.
  t.Property<std::string>(
      "gunSprite", [](const LevelWeapon& w) { return w.gunSprite; },
      [](LevelWeapon& w, const std::string& v) {
        SpriteRegistry::CheckName(v);
        w.gunSprite = v;
      });
  t.Field("imageContainer", &LevelWeapon::imageContainer);
  t.Field("_playerStateMachine", &LevelWeapon::_playerStateMachine).State();
  t.Field("upgradeValues", &LevelWeapon::upgradeValues).State();
  t.Method("CloseWeaponPanel", &LevelWeapon::CloseWeaponPanel);
}

}  // namespace evac
