/*
 * Registers the reward types with the engine's reflection, tying each C++ type to the string name
 * given beside it. Components pass Behaviour as their base, while the prize entry has no base
 * class and goes through RegisterStruct instead.
 */
#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/rewards/CoinUIMovementController.h"
#include "game/rewards/LeaderBoardManager.h"
#include "game/rewards/LeaderBoardShow.h"
#include "game/rewards/LevelEndScoreMultiplierController.h"
#include "game/rewards/NamesAndScores.h"
#include "game/rewards/PrizeSpritesManager.h"

namespace evac {

void RegisterRewardsTypes() {
  // the multiplier needle and the coins it pays out
  RegisterComponent<LevelEndScoreMultiplierController, Behaviour>("LevelEndScoreMultiplierController");
  RegisterComponent<CoinUIMovementController, Behaviour>("CoinUIMovementController");

  // the leaderboard
  RegisterComponent<NamesAndScores, Behaviour>("NamesAndScores");
  RegisterComponent<LeaderBoardManager, Behaviour>("LeaderBoardManager");
  RegisterComponent<LeaderBoardShow, Behaviour>("LeaderBoardShow");

  // the prize bar
  RegisterStruct<PrizeSpritesManager::PrizeSprites>("PrizeSprites");
  // Holds a vector of the struct registered above, so the two entries belong together.
  RegisterComponent<PrizeSpritesManager, Behaviour>("PrizeSpritesManager");
}

}  // namespace evac
