// The level's rescue referee. For now it only exposes the level's cages, which dropped money
// keeps out of; the hostage count, the helicopter and the level's end come with the rescue work.
// One live instance; a second one removes its own object.
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;

class LevelOperations : public Behaviour {
 public:
  // The live level referee; empty when the level has none.
  static inline Ref<LevelOperations> Instance;

  // Each carries a box collider whose world box money never lands in.
  std::vector<Ref<GameObject>> cages;

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<LevelOperations>& t);

 private:
  bool IsLive() const { return Instance.Get() == this; }
};

}  // namespace evac
