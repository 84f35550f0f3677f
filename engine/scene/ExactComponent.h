// Component lookups for one exact, final, registered type: a compare of registered types per
// component instead of a dynamic cast. For the paths that ask this of every element or every
// zombie each frame (layout, hit tests, hit handling); elsewhere GetComponent<T> reads better.
#pragma once

#include <type_traits>

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace evac {

template <class T>
T* ExactComponent(const GameObject& object) {
  static_assert(std::is_final_v<T>, "a subclass would not match its base's registered type");
  static const TypeInfo& type = TypeOf<T>();
  for (const auto& c : object.components())
    if (&c->type() == &type) return static_cast<T*>(c.get());
  return nullptr;
}

// As GetComponentInParent: this object first, then up the parents, active or not.
template <class T>
T* ExactComponentInParent(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (T* hit = ExactComponent<T>(t->gameObject())) return hit;
  return nullptr;
}

}  // namespace evac
