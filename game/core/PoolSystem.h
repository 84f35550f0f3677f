// Pre-made, inactive copies of templates handed out by tag in strict rotation, so bullets,
// effects and leaderboard rows are never created during play.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class Transform;

class PoolSystem : public Behaviour {
 public:
  struct Pool {
    static constexpr bool kReflected = true;
    std::string tag;     // unique among the pools
    TemplateRef prefab;  // what the pool holds copies of
    int size = 1;        // [Limit: >= 1]
    static void Reflect(TypeBuilder<Pool>& t);
  };

  static inline Ref<PoolSystem> instance;

  std::vector<Pool> pools;
  // Filled in Awake with every copy, made as an inactive child of this object; never grows.
  std::map<std::string, std::deque<Ref<GameObject>>> poolDictionary;

  void Awake() override;
  void OnDestroy() override;

  // The copy at the front of the tag's queue, re-parented (keeping its world position),
  // activated and moved to the back, even when it is still in use. An unknown tag, an empty
  // queue or a copy destroyed elsewhere give nullptr (that copy's turn passes); callers end.
  GameObject* SpawnFromPool(const std::string& tag, Transform* parent);

  static void Reflect(TypeBuilder<PoolSystem>& t);
};

}  // namespace evac
