// One purchasable upgrade of a level scene (a character, gun or drone value): its level 1..3,
// kept in the preferences store under its key, the price of its next level and the button,
// labels and action list that show and apply it. A plain record owned by UpgradeSystem.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/reflect/ActionList.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Image;
class Text;

struct UpgradeElement {
  static constexpr bool kReflected = true;

  std::string tag;           // one of ProjectTags' upgrade keys; also the preference key
  int value = 1;             // [Limit: 1..3] the current level; read from the store at start
  float increaser = 0;       // [Units: money] price step per level
  float baseValue = 0;       // [Units: money] price base
  float calculatedValue = 0; // [Units: money] price of the next level, base + increaser * level
  Ref<Image> buttonImage;
  Ref<Text> moneyText;       // the price label; hidden once the level is at its maximum
  Ref<Text> levelField;      // "Level N"
  ActionList function;       // run whenever the level is applied; binds the group's raise

  // The buy button in `ready` (the level can be bought now) or `short` (the balance is below
  // the price) colour.
  void ShowAffordable(bool affordable, const Color& ready, const Color& shortOfMoney);
  // A refused purchase: the price label shakes sideways and settles where it was.
  void ShakePrice();

  void SaveElementToPrefs();
  // A missing key reads as level 1.
  void GetValueFromPrefs();
  // Takes effect at the next scene start, when the element reads as level 1 again.
  void DeleteValueFromPrefs();

  static void Reflect(TypeBuilder<UpgradeElement>& t);
};

}  // namespace evac
