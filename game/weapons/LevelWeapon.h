// The level's gun as the weapon keeper sees it: the upgrade keys of the gun this level hands the
// character, and whether the gun's picture panel may open. The gun itself (equipping the
// character, the panel's tweens) lives elsewhere; this carries only what the keeper reads.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class LevelWeapon : public Behaviour {
 public:
  // Cleared by the keeper when this level's gun is the kind the previous level had.
  bool isUIEnabled = true;
  // The gun's upgrade keys, damage key first ("Pistol_Damage", ...). [Limit: first entry names the kind]
  std::vector<std::string> upgradeValues;

  static void Reflect(TypeBuilder<LevelWeapon>& t);
};

}  // namespace evac
