// The end screen's leaderboard. Nothing is loaded: the board is generated around the player's
// stored rank, with random first names and flags on rows taken from the "leaderboard" pool, and
// the player's own "You" row counts towards its new rank while the list scrolls to it.
#pragma once

#include <string>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class NamesAndScores;
class PoolSystem;
class ScrollRect;

class LeaderBoardManager : public Behaviour {
 public:
  TemplateRef onePersonScorePrefYou;    // the player's own row in the list
  Ref<GameObject> parent;               // the list content the rows go into
  Ref<GameObject> you;                  // the player's row made by the last ChangeTheRankOfUser
  Ref<ScrollRect> myScrollRect;         // found among this object's children
  int totalListCount = 50;              // [Limit: >= 1] positions the board lays out
  Ref<NamesAndScores> youButSliding;    // the separate "You" row whose numbers count
  std::vector<std::string> countryImages;  // sprite names of the flags to draw from
  Ref<GameObject> queueContents;        // its children are switched off before a new board

  void Start() override;

  // Lays the board out around the player's new position (1 is the top).
  void ChangeTheRankOfUser(int userNewRank);
  void ClearChildren();

  // The first name of a generated row, drawn uniformly from the game's list.
  static std::string_view randomNameGenerator();
  static std::span<const std::string_view> Names();
  // The number a board around position r adds to a row's position to make its shown rank.
  static int RankBand(int r);

  static void Reflect(TypeBuilder<LeaderBoardManager>& t);

 private:
  void InitializeAllTheCharaters();
  NamesAndScores& TakeRow();
  // Rows of a pool whose scene has gone belong to nobody now: they are removed for good.
  void DropRowsOfGonePool();
  void FillRow(NamesAndScores& row, int64_t rank, int64_t score);
  size_t RowPoolSize() const;  // copies in the "leaderboard" pool
  Routine TextChangerForRank(Ref<NamesAndScores> youTxt, int64_t newRank, int64_t newScore);

  // Rows handed out by a pool outlive it when the pool's scene goes (they hang under the
  // persistent list); they are removed at the next board instead of piling up.
  Ref<PoolSystem> rowSource_;
  std::vector<Ref<GameObject>> rowsTaken_;
};

}  // namespace evac
