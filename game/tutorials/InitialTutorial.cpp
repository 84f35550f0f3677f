/*
 * Starts the level-1 chain, in which a finished step activates the object of the next. The arrival
 * event is bound in OnEnable and released in OnDisable, while the phase is chosen in Start. When
 * the key is stored, Start calls GoToPhase2 at once, and the later steps test the same key and
 * fall through in turn.
 */
#include "game/tutorials/InitialTutorial.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/core/TransformExtension.h"
#include "game/tutorials/LinePositions.h"
#include "game/tutorials/TutorialKeys.h"
#include "game/tutorials/TutorialText.h"

namespace evac {

void InitialTutorial::Awake() {
  if (GameObject* p = GameObject::FindWithTag(Tags::kPlayer)) player = &p->transform();
}

void InitialTutorial::OnEnable() {
  Events::onPlayerReachedInitialTutorialPos1.Subscribe(this, &InitialTutorial::GoToPhase2);
}

void InitialTutorial::OnDisable() {
  Events::onPlayerReachedInitialTutorialPos1.Unsubscribe(this, &InitialTutorial::GoToPhase2);
}

void InitialTutorial::Start() {
  if (PlayerPrefs::HasKey(tutorial_keys::kLevel1)) GoToPhase2();
  else GoToPhase1();
}

void InitialTutorial::GoToPhase1() {
  // Unlike the later steps, this one does not activate the line, which must already be active to
  // be seen.
  linePositions->pos1 = player;
  linePositions->pos2 = linePositioner;
  TransformExtension::SetActive(*tutorailText, true);
  tutorial_text::Pulse(*tutorailText);
}

void InitialTutorial::GoToPhase2() {
  TransformExtension::SetActive(*tutorailText, false);
  linePositions->gameObject().SetActive(false);
  linePositioner->gameObject().SetActive(false);
  // The key is not written here, so leaving the level before the helicopter step ends brings the
  // guide back from this step.
  hostageTutorial->SetActive(true);
}

void InitialTutorial::Reflect(TypeBuilder<InitialTutorial>& t) {
  t.Field("linePositions", &InitialTutorial::linePositions);
  t.Field("linePositioner", &InitialTutorial::linePositioner);
  t.Field("tutorailText", &InitialTutorial::tutorailText);
  t.Field("player", &InitialTutorial::player).State();
  t.Field("hostageTutorial", &InitialTutorial::hostageTutorial);
  t.Method("GoToPhase1", &InitialTutorial::GoToPhase1);
  t.Method("GoToPhase2", &InitialTutorial::GoToPhase2);
}

}  // namespace evac
