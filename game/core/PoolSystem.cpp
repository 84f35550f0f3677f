#include "game/core/PoolSystem.h"

#include <algorithm>

#include "engine/assets/TemplateCodec.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace evac {

void PoolSystem::Pool::Reflect(TypeBuilder<Pool>& t) {
  t.Field("tag", &Pool::tag);
  t.Field("prefab", &Pool::prefab);
  t.Field("size", &Pool::size).Min(1);
}

void PoolSystem::Awake() {
  // A later pool still builds its copies, but callers keep reaching the first one.
  if (!instance) instance = this;
  poolDictionary.clear();
  World& world = World::Current();
  for (const Pool& pool : pools) {
    std::deque<Ref<GameObject>> queue;
    for (int i = 0; i < pool.size; ++i) {
      GameObject* copy = world.Instantiate(pool.prefab, &transform());
      copy->SetActive(false);
      queue.push_back(copy);
    }
    poolDictionary[pool.tag] = std::move(queue);
  }
}

void PoolSystem::OnDestroy() {
  if (instance.Get() == this) instance = nullptr;
}

GameObject* PoolSystem::SpawnFromPool(const std::string& tag, Transform* parent) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end() || it->second.empty()) return nullptr;
  std::deque<Ref<GameObject>>& queue = it->second;
  GameObject* copy = queue.front().Get();
  // A copy destroyed by someone else leaves a hole in the rotation; the caller ends there.
  if (copy) {
    copy->transform().SetParent(parent);
    copy->SetActive(true);
  }
  // Front to back in place: popping and pushing would free and allocate deque blocks as the
  // rotation walks through them, and a firing gun must not touch the heap.
  std::rotate(queue.begin(), queue.begin() + 1, queue.end());
  return copy;
}

void PoolSystem::Reflect(TypeBuilder<PoolSystem>& t) {
  t.Field("pools", &PoolSystem::pools);
}

}  // namespace evac
