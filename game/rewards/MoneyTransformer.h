// Turns money earned at a point of the 3D world into ten icons that fly from that point on
// screen to the money counter, each adding its share of the amount to the balance as it lands.
// Listens for SpawnMoneyEvent, which nothing in the game raises yet.
#pragma once

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;

class MoneyTransformer : public Behaviour {
 public:
  TemplateRef money2D;                 // the banknote icon
  TemplateRef coin2D;                  // the coin icon
  Vector3 scaleOfCoinOrMoney{1, 1, 1};  // local scale given to each icon
  bool isCoin = false;                 // use the coin icon rather than the banknote
  TemplateRef objectToSpawn;           // the icon chosen when the component wakes

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // position [Units: m] where the money was earned; moneyCount [Units: money] the amount.
  void SpawnMoney(Vector3 position, float moneyCount);

  static void Reflect(TypeBuilder<MoneyTransformer>& t);

 private:
  Routine SendMoneys(std::vector<Ref<GameObject>> moneys, float moneyCount);
};

}  // namespace evac
