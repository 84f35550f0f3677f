// The end screen's cue for the leaderboard: a while after a level completes it asks the UI
// manager to lower the player's rank and show the board climbing.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class LeaderBoardShow : public Behaviour {
 public:
  float delay = 0.5f;  // [Units: s] [Limit: >= 0] after the level completes

  void OnEnable() override;
  void OnDisable() override;

  void Show();

  static void Reflect(TypeBuilder<LeaderBoardShow>& t);

 private:
  Routine ShowLater();
};

}  // namespace evac
