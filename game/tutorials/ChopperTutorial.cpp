/*
 * Switches a guide line between two states: OnEnable chooses the first one, and the arrival event
 * forces the second. Both routes to the end go through GoToPhase2, so hiding the line and storing
 * the key stay together. Awake has to find the player before phase 1 passes it on.
 */
#include "game/tutorials/ChopperTutorial.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/tutorials/LinePositions.h"
#include "game/tutorials/TutorialKeys.h"

namespace evac {

void ChopperTutorial::Awake() {
  if (GameObject* p = GameObject::FindWithTag(Tags::kPlayer)) player = &p->transform();
}

void ChopperTutorial::OnEnable() {
  Events::onPlayerReachedChopperTutorialPos.Subscribe(this, &ChopperTutorial::GoToPhase2);
  if (PlayerPrefs::HasKey(tutorial_keys::kLevel1)) GoToPhase2();
  else GoToPhase1();
}

void ChopperTutorial::OnDisable() {
  Events::onPlayerReachedChopperTutorialPos.Unsubscribe(this, &ChopperTutorial::GoToPhase2);
}

void ChopperTutorial::GoToPhase1() {
  linePositions->gameObject().SetActive(true);
  // Both ends are set within this call, before the line's next LateUpdate reads them.
  linePositions->pos1 = player;
  linePositions->pos2 = linePositioner;
}

void ChopperTutorial::GoToPhase2() {
  linePositions->gameObject().SetActive(false);
  // Also runs when the key already exists, and then writes the same 1 again.
  PlayerPrefs::SetInt(tutorial_keys::kLevel1, 1);
}

void ChopperTutorial::Reflect(TypeBuilder<ChopperTutorial>& t) {
  t.Field("linePositions", &ChopperTutorial::linePositions);
  t.Field("linePositioner", &ChopperTutorial::linePositioner);
  t.Field("player", &ChopperTutorial::player).State();
  t.Method("GoToPhase1", &ChopperTutorial::GoToPhase1);
  t.Method("GoToPhase2", &ChopperTutorial::GoToPhase2);
}

}  // namespace evac
