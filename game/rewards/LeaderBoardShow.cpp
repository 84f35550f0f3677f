/*
 * Turns a level's completion into a delayed call to the UI manager, listening only while the
 * component is enabled.
 */
#include "game/rewards/LeaderBoardShow.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/core/Events.h"
#include "game/core/UIManager.h"

namespace evac {

void LeaderBoardShow::OnEnable() { Events::LevelCompletedEvent.Subscribe(this, &LeaderBoardShow::Show); }

void LeaderBoardShow::OnDisable() { Events::LevelCompletedEvent.Unsubscribe(this, &LeaderBoardShow::Show); }

void LeaderBoardShow::Show() { StartCoroutine(ShowLater()); }

// Each Show starts its own wait. The manager is looked up after the delay, not when the level
// completes.
Routine LeaderBoardShow::ShowLater() {
  co_await WaitForSeconds(delay);
  UIManager::Instance->LeaderBoardCount();
}

void LeaderBoardShow::Reflect(TypeBuilder<LeaderBoardShow>& t) {
  t.Field("delay", &LeaderBoardShow::delay).Min(0);
  t.Method("Show", &LeaderBoardShow::Show);
}

}  // namespace evac
