// One row of the leaderboard: its rank, first name, score and country flag.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Image;
class Text;

class NamesAndScores : public Behaviour {
 public:
  Ref<Text> rank;   // "#" and the number
  Ref<Text> name;
  Ref<Text> score;
  Ref<Image> countryImage;

  static void Reflect(TypeBuilder<NamesAndScores>& t);
};

}  // namespace evac
