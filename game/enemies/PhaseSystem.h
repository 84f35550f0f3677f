// The level's register of its phases. One live instance per level; a second one removes its
// own object.
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Phase;

class PhaseSystem : public Behaviour {
 public:
  // The live phase system; empty when the level carries none.
  static inline Ref<PhaseSystem> Instance;

  std::vector<Ref<Phase>> levelPhases;  // every active Phase at or below this object, hierarchy order

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<PhaseSystem>& t);
};

}  // namespace evac
