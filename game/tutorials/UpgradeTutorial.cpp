#include "game/tutorials/UpgradeTutorial.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsScope.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/core/UIManager.h"
#include "game/tutorials/LinePositions.h"
#include "game/tutorials/TutorialKeys.h"

namespace evac {

void UpgradeTutorial::Awake() {
  if (GameObject* p = GameObject::FindWithTag(Tags::kPlayer)) player = &p->transform();
}

void UpgradeTutorial::OnEnable() {
  Events::onPlayerReachedUpgradeFieldForTutorial.Subscribe(this, &UpgradeTutorial::GoToPhase2);
}

void UpgradeTutorial::OnDisable() {
  Events::onPlayerReachedUpgradeFieldForTutorial.Unsubscribe(this, &UpgradeTutorial::GoToPhase2);
}

void UpgradeTutorial::Start() {
  if (PlayerPrefs::HasKey(tutorial_keys::kUpgrade)) GoToPhase2();
  else GoToPhase1();
}

void UpgradeTutorial::GoToPhase1() {
  // The guide stays until its trigger is entered, so a level restarted before that shows it
  // again; the money is remembered separately so that restarting cannot farm it.
  if (!PlayerPrefs::HasKey(tutorial_keys::kUpgradeMoneyGiven)) {
    // The gift and its mark are one save, so a kill between them cannot give it twice.
    PlayerPrefsScope save;
    UIManager::Instance->ScoreAdd(kStartingMoney);
    PlayerPrefs::SetInt(tutorial_keys::kUpgradeMoneyGiven, 1);
  }
  linePositions->gameObject().SetActive(true);
  linePositions->pos1 = player;
  linePositions->pos2 = linePositioner;
}

void UpgradeTutorial::GoToPhase2() {
  linePositions->gameObject().SetActive(false);
  PlayerPrefs::SetInt(tutorial_keys::kUpgrade, 1);
}

void UpgradeTutorial::Reflect(TypeBuilder<UpgradeTutorial>& t) {
  t.Field("linePositions", &UpgradeTutorial::linePositions);
  t.Field("linePositioner", &UpgradeTutorial::linePositioner);
  t.Field("player", &UpgradeTutorial::player).State();
  t.Method("GoToPhase1", &UpgradeTutorial::GoToPhase1);
  t.Method("GoToPhase2", &UpgradeTutorial::GoToPhase2);
}

}  // namespace evac
