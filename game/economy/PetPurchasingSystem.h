// The pet's purchase zone: its panel opens while the character stands in the "Pet" volume; the
// button adopts the pet once the balance reaches the price, without charging it. The adoption
// lasts for the current level only.
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/economy/IPurchasable.h"

namespace evac {

template <class T>
class TypeBuilder;
class BoxCollider;
class GameObject;
class Image;
class PetStateMachine;
class Text;

class PetPurchasingSystem : public Behaviour, public IPurchasable {
 public:
  static constexpr float kPanelSeconds = 0.5f;  // [Units: s] panel in and out

  Ref<GameObject> panel;             // the purchase panel with its button
  float value = 50;                  // [Units: money] [Limit: >= 0] the balance needed
  Ref<BoxCollider> triggerCollider;  // the "Pet" volume
  Ref<GameObject> model;             // the pet shown in the zone before adoption
  Ref<PetStateMachine> _petStateMachine;  // on the object tagged "PetModel", found when created
  Ref<Text> valueText;  // optional; shows the balance needed over the zone
  Ref<Image> buyButtonImage;                // optional; greyed while the balance is below the value
  Color buyColor{0.22f, 0.78f, 0.38f, 1};   // the button when the balance reaches the value
  Color shortColor{0.4f, 0.42f, 0.46f, 1};  // the button when it does not

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  void MakeOpeningAction() override;
  void MakeClosingAction() override;
  void PurchasingButtonPressed();

  static void Reflect(TypeBuilder<PetPurchasingSystem>& t);
};

}  // namespace evac
