// The level's health display: the bar (maximum = the character's maximum health) and the
// number next to it. One per level scene, reached through Instance.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class Slider;
class Text;

class HealthUI : public Behaviour {
 public:
  // The live display; set when it wakes.
  static inline Ref<HealthUI> Instance;

  Ref<Text> healthText;         // the health as a whole number
  Ref<GameObject> healthCanvas; // the bar's canvas; hidden at death
  Ref<Slider> slider;           // max = maximum health, value = current health

  void Awake() override;

  static void Reflect(TypeBuilder<HealthUI>& t);
};

}  // namespace evac
