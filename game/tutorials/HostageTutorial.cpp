/*
 * Waits for a cage to open, then passes control to the helicopter step by activating its object.
 * OnEnable either starts the guide to the cage or goes straight to GoToPhase2, which is also the
 * handler of the unlock event. Progress is not stored here: this step only reads the level-1 key,
 * which the helicopter step writes.
 */
#include "game/tutorials/HostageTutorial.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/core/TransformExtension.h"
#include "game/hostages/LevelOperations.h"
#include "game/tutorials/LinePositions.h"
#include "game/tutorials/TutorialKeys.h"
#include "game/tutorials/TutorialText.h"

namespace evac {

void HostageTutorial::Awake() {
  if (GameObject* p = GameObject::FindWithTag(Tags::kPlayer)) player = &p->transform();
}

void HostageTutorial::OnEnable() {
  Events::onCageUnlocked.Subscribe(this, &HostageTutorial::GoToPhase2);
  // A cage opened before this step woke (the first marker skipped on the way) is the unlock the
  // step waits for: leading back to an empty cage would leave the guide stuck there all level.
  const bool cageAlreadyOpen = LevelOperations::Instance && LevelOperations::Instance->unCagedHostages > 0;
  // With no key and unCagedHostages at 1 the step hands over at once; at 0, or with no
  // LevelOperations, it guides.
  if (PlayerPrefs::HasKey(tutorial_keys::kLevel1) || cageAlreadyOpen) GoToPhase2();
  else GoToPhase1();
}

void HostageTutorial::OnDisable() { Events::onCageUnlocked.Unsubscribe(this, &HostageTutorial::GoToPhase2); }

void HostageTutorial::GoToPhase1() {
  linePositions->gameObject().SetActive(true);
  TransformExtension::SetActive(*tutorailText, true);
  linePositions->pos1 = player;
  linePositions->pos2 = linePositioner;
  tutorial_text::Pulse(*tutorailText);
}

void HostageTutorial::GoToPhase2() {
  TransformExtension::SetActive(*tutorailText, false);
  linePositions->gameObject().SetActive(false);
  // Comes last because the woken step may show its guide line from OnEnable; if both steps use one
  // line object, hiding it afterwards would undo that.
  chopperTutorial->SetActive(true);
}

void HostageTutorial::Reflect(TypeBuilder<HostageTutorial>& t) {
  t.Field("linePositions", &HostageTutorial::linePositions);
  t.Field("linePositioner", &HostageTutorial::linePositioner);
  t.Field("tutorailText", &HostageTutorial::tutorailText);
  t.Field("player", &HostageTutorial::player).State();
  t.Field("chopperTutorial", &HostageTutorial::chopperTutorial);
  t.Method("GoToPhase1", &HostageTutorial::GoToPhase1);
  t.Method("GoToPhase2", &HostageTutorial::GoToPhase2);
}

}  // namespace evac
