/*
 * Shows a hint with a guide line and takes both down on a timer instead of waiting for a player
 * action. OnEnable picks the phase from the stored key. Phase 1 starts the routine, which ends in
 * the same GoToPhase2 that a returning player gets directly. No event is subscribed, so OnEnable
 * needs no matching OnDisable.
 */
#include "game/tutorials/HealthTutorial.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/ProjectTags.h"
#include "game/core/TransformExtension.h"
#include "game/tutorials/LinePositions.h"
#include "game/tutorials/TutorialKeys.h"
#include "game/tutorials/TutorialText.h"

namespace evac {

void HealthTutorial::Awake() {
  if (GameObject* p = GameObject::FindWithTag(Tags::kPlayer)) player = &p->transform();
}

void HealthTutorial::OnEnable() {
  if (PlayerPrefs::HasKey(tutorial_keys::kHealth)) GoToPhase2();
  else GoToPhase1();
}

void HealthTutorial::GoToPhase1() {
  linePositions->gameObject().SetActive(true);
  TransformExtension::SetActive(*tutorailText, true);
  linePositions->pos1 = player;
  linePositions->pos2 = linePositioner;
  tutorial_text::Pulse(*tutorailText);
  StartCoroutine(DisableHealthTutorial());
}

void HealthTutorial::GoToPhase2() {
  TransformExtension::SetActive(*tutorailText, false);
  linePositions->gameObject().SetActive(false);
  // The key is written when the hint ends, not when it starts, so a hint cut short before that is
  // shown again.
  PlayerPrefs::SetInt(tutorial_keys::kHealth, 1);
}

Routine HealthTutorial::DisableHealthTutorial() {
  co_await WaitForSeconds(kShowSeconds);
  GoToPhase2();
}

void HealthTutorial::Reflect(TypeBuilder<HealthTutorial>& t) {
  t.Field("linePositions", &HealthTutorial::linePositions);
  t.Field("linePositioner", &HealthTutorial::linePositioner);
  t.Field("tutorailText", &HealthTutorial::tutorailText);
  t.Field("player", &HealthTutorial::player).State();
  t.Method("GoToPhase1", &HealthTutorial::GoToPhase1);
  t.Method("GoToPhase2", &HealthTutorial::GoToPhase2);
}

}  // namespace evac
