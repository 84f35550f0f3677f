// VerticalLayoutGroup: stacks its active children from the top down (a list, a leaderboard's
// rows), in sibling order, each keeping its own height. The layout pass places them; with
// `childControlWidth` they stretch to the group's width less the padding, and with `fitHeight`
// the group's own height becomes that of its contents (a scroll view's content).
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class VerticalLayoutGroup final : public Behaviour {
 public:
  float paddingLeft = 0;     // [Units: canvas units]
  float paddingRight = 0;    // [Units: canvas units]
  float paddingTop = 0;      // [Units: canvas units]
  float paddingBottom = 0;   // [Units: canvas units]
  float spacing = 0;         // [Units: canvas units] between rows
  bool childControlWidth = true;
  bool fitHeight = false;

  // Places the children now (the layout pass calls it before it lays out the children).
  void Arrange();

  static void Reflect(TypeBuilder<VerticalLayoutGroup>& t);
};

}  // namespace evac
