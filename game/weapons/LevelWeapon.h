// The level's gun: as the level is built it hands the character a copy of the gun template,
// and from the first frame, once the player has started the level, it opens the weapon panel
// with the gun's picture when the gun is new to the player (the weapon keeper clears isUIEnabled when the previous level had the same
// kind). The panel's close control shrinks it away, and so does the end of the level.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class Image;
class PlayerStateMachine;

class LevelWeapon : public Behaviour {
 public:
  static constexpr float kPanelSeconds = 0.5f;  // [Units: s] the panel's grow and shrink

  // Cleared by the keeper when this level's gun is the kind the previous level had.
  bool isUIEnabled = true;
  TemplateRef weaponController;          // the gun template; its root carries a WeaponController
  Ref<Image> gunImage;                   // the panel's picture slot
  std::string gunSprite;                 // sprite name of the gun's picture
  Ref<GameObject> imageContainer;        // the weapon panel
  Ref<PlayerStateMachine> _playerStateMachine;  // the object tagged "Player", found in Awake
  // The gun's upgrade keys, damage key first, copied from the character's equipped copy once
  // it holds the gun: what the keeper compares with the previous level's gun. Empty when the
  // level has no character to equip.
  std::vector<std::string> upgradeValues;

  void Awake() override;
  void Start() override;
  // Closes a panel left open when the level ends, so it does not linger behind the end screen.
  void Update() override;

  // Bound to the panel's close control.
  void CloseWeaponPanel();

  static void Reflect(TypeBuilder<LevelWeapon>& t);

 private:
  Routine OpenPanelOnceStarted();
  bool panelOpen_ = false;  // opened and not yet closed
};

}  // namespace evac
