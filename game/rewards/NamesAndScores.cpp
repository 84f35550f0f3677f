/*
 * Exposes a leaderboard row's four references to reflection by name; LeaderBoardManager fills in
 * what they show.
 */
#include "game/rewards/NamesAndScores.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace evac {

void NamesAndScores::Reflect(TypeBuilder<NamesAndScores>& t) {
  t.Field("rank", &NamesAndScores::rank);
  t.Field("name", &NamesAndScores::name);
  t.Field("score", &NamesAndScores::score);
  t.Field("countryImage", &NamesAndScores::countryImage);
}

}  // namespace evac
