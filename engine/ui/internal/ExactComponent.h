// The component of one exact (final) UI type on an object, found by comparing registered types:
// the layout pass and hit tests ask this of every element, and a dynamic cast per component
// per element per frame cost more than the layout itself.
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

}  // namespace evac
