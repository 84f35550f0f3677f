/*
 * Turns a press of the buy button into an adoption and keeps the panel in step with the balance.
 * The opening and closing actions tween the panel's scale, LateUpdate reads that scale to decide
 * whether to tint the button, and the press checks the balance again before it shuts the zone and
 * hands over to the pet's state machine.
 */
#include "game/economy/PetPurchasingSystem.h"

#include "engine/physics/BoxCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameSounds.h"
#include "game/core/ProjectTags.h"
#include "game/core/UIManager.h"
#include "game/economy/PetStateMachine.h"
#include "game/economy/PetStates.h"

namespace evac {

void PetPurchasingSystem::Awake() {
  // No pet in the scene leaves the reference empty; the adoption then stops before the pet.
  if (GameObject* pet = GameObject::FindWithTag(Tags::kPetModel)) _petStateMachine = pet->GetComponent<PetStateMachine>();
}

void PetPurchasingSystem::Start() {
  if (Text* label = valueText.Get()) label->text = UIManager::DefaultText(value);
}

void PetPurchasingSystem::LateUpdate() {
  // Only while the panel shows; a balance equal to the value is enough.
  Image* button = buyButtonImage.Get();
  const UIManager* ui = UIManager::Instance.Get();
  // The scale doubles as the open flag: above zero also covers a panel still growing or shrinking,
  // so the tint is already right while it moves.
  if (!button || !ui || panel->transform().localScale().x <= 0) return;
  // Must stay the exact opposite of the refusal test in PurchasingButtonPressed. With a value of
  // 50, a score of 50 gives buyColor and is accepted, 49 gives shortColor and is refused.
  button->color = ui->score >= value ? buyColor : shortColor;
}

void PetPurchasingSystem::MakeOpeningAction() { tween::DOScale(panel->transform(), Vector3::one(), kPanelSeconds); }

void PetPurchasingSystem::MakeClosingAction() { tween::DOScale(panel->transform(), Vector3::zero(), kPanelSeconds); }

void PetPurchasingSystem::PurchasingButtonPressed() {
  if (value > UIManager::Instance->score) {
    GameSounds::Play(SoundEffect::Refused);
    return;
  }
  GameSounds::Play(SoundEffect::Purchase);
  tween::DOScale(panel->transform(), Vector3::zero(), kPanelSeconds);
  // With the volume off, walking back in cannot reopen the panel.
  triggerCollider->SetEnabled(false);
  model->SetActive(false);
  PetStateMachine& pet = *_petStateMachine;
  // Runs the purchased state's EnterState at once, so the pet is already following when this
  // returns.
  pet.SwitchPetState(*pet.PetPurchasedState);
}

void PetPurchasingSystem::Reflect(TypeBuilder<PetPurchasingSystem>& t) {
  t.Field("panel", &PetPurchasingSystem::panel);
  t.Field("value", &PetPurchasingSystem::value).Min(0);
  t.Field("triggerCollider", &PetPurchasingSystem::triggerCollider);
  t.Field("model", &PetPurchasingSystem::model);
  t.Field("_petStateMachine", &PetPurchasingSystem::_petStateMachine).State();
  t.Field("valueText", &PetPurchasingSystem::valueText);
  t.Field("buyButtonImage", &PetPurchasingSystem::buyButtonImage);
  t.Field("buyColor", &PetPurchasingSystem::buyColor);
  t.Field("shortColor", &PetPurchasingSystem::shortColor);
  t.Method("PurchasingButtonPressed", &PetPurchasingSystem::PurchasingButtonPressed);
  t.Method("MakeOpeningAction", &PetPurchasingSystem::MakeOpeningAction);
  t.Method("MakeClosingAction", &PetPurchasingSystem::MakeClosingAction);
}

}  // namespace evac
