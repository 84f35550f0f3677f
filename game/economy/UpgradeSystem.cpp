#include "game/economy/UpgradeSystem.h"

#include "engine/math/Mathf.h"
#include "engine/prefs/PlayerPrefsScope.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GameSounds.h"
#include "game/core/UIManager.h"

namespace evac {

void UpgradeSystem::Awake() {
  if (Instance) {
    World::Current().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void UpgradeSystem::OnDestroy() {
  if (IsLive()) Instance = nullptr;
}

void UpgradeSystem::Start() {
  // A copy on its way out must not raise the upgrade events a second time.
  if (!IsLive()) return;
  // Every element's action list runs here, so each consumer picks up the saved levels.
  for (UpgradeElement& element : elements) {
    element.GetValueFromPrefs();
    SetUpgradeValue(element);
  }
}

UpgradeElement* UpgradeSystem::GetUpgradeValue(const std::string& tagOfElement) {
  for (UpgradeElement& element : elements)
    if (element.tag == tagOfElement) return &element;
  return nullptr;
}

void UpgradeSystem::SetUpgradeValue(UpgradeElement& element) {
  if (element.value == kMaxLevel) {
    element.buttonImage->SetSprite(maxButtonSprite);
    element.moneyText->gameObject().SetActive(false);
  }
  element.function.Invoke(this, "function");
  CalculateElementValues(element);
}

void UpgradeSystem::CalculateElementValues(UpgradeElement& element) {
  element.calculatedValue = element.baseValue + element.increaser * static_cast<float>(element.value);
  element.moneyText->text = std::to_string(Mathf::RoundToInt(element.calculatedValue));
  element.levelField->text = "Level " + std::to_string(element.value);
}

void UpgradeSystem::OnUpgradeButtonPressed(const std::string& tagOfUpgradeElement) {
  UpgradeElement* element = GetUpgradeValue(tagOfUpgradeElement);
  if (!element) return;
  if (element->value > kMaxLevel - 1) return;
  UIManager& ui = *UIManager::Instance;
  // A balance equal to the price is enough.
  if (ui.score < element->calculatedValue) {
    GameSounds::Play(SoundEffect::Refused);
    element->ShakePrice();
    return;
  }
  {
    // The charge and the new level are one save: a kill between them must not take the money
    // and lose the level.
    PlayerPrefsScope save;
    // The unrounded price is charged, whatever the label shows.
    ui.ScoreAdd(-element->calculatedValue);
    element->value += 1;
    SaveSceneValues();
  }
  GameSounds::Play(SoundEffect::Purchase);
  SetUpgradeValue(*element);
}

void UpgradeSystem::SaveSceneValues() {
  for (UpgradeElement& element : elements) element.SaveElementToPrefs();
}

void UpgradeSystem::OnPlayerUpgraded() {
  if (Events::onPlayerUpgraded.HasSubscribers()) Events::onPlayerUpgraded.Raise();
}

void UpgradeSystem::OnWeaponsUpgraded() {
  if (Events::onWeaponsUpgraded.HasSubscribers()) Events::onWeaponsUpgraded.Raise();
}

void UpgradeSystem::OnDroneUpgraded() {
  if (Events::onDroneUpgraded.HasSubscribers()) Events::onDroneUpgraded.Raise();
}

void UpgradeSystem::Reflect(TypeBuilder<UpgradeSystem>& t) {
  t.Field("elements", &UpgradeSystem::elements);
  // Checked when the data loads, so reaching the maximum level can never fail on the picture.
  t.Property<std::string>(
      "maxButtonSprite", [](const UpgradeSystem& s) { return s.maxButtonSprite; },
      [](UpgradeSystem& s, const std::string& v) {
        SpriteRegistry::CheckName(v);
        s.maxButtonSprite = v;
      });

  t.Method("OnUpgradeButtonPressed", &UpgradeSystem::OnUpgradeButtonPressed);
  t.Method("SaveSceneValues", &UpgradeSystem::SaveSceneValues);
  t.Method("OnPlayerUpgraded", &UpgradeSystem::OnPlayerUpgraded);
  t.Method("OnWeaponsUpgraded", &UpgradeSystem::OnWeaponsUpgraded);
  t.Method("OnDroneUpgraded", &UpgradeSystem::OnDroneUpgraded);
}

}  // namespace evac
