// Weak handle to a game object or component. An empty or stale handle reads as null;
// dereferencing it throws MissingReference, which the engine's guard turns into "this
// operation ends here" (see Guard.h).
#pragma once

#include <compare>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <type_traits>

#include "engine/object/Object.h"

namespace evac {

// Thrown where a reference is empty; the engine's guard ends the operation there. It carries
// a static message only, so ending an operation never allocates.
class MissingReference : public std::exception {
 public:
  MissingReference() = default;
  explicit MissingReference(const char* what) noexcept : what_(what) {}
  const char* what() const noexcept override { return what_; }

 private:
  const char* what_ = "missing reference";
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
  Ref(T& object) : id_(static_cast<const Object&>(object).id()) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // Null when the object is gone. Never throws.
  T* Get() const noexcept { return static_cast<T*>(ObjectTable::Find(id_)); }

  T* operator->() const {
    T* object = Get();
    if (!object) throw MissingReference();
    return object;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }

  ObjectId id() const noexcept { return id_; }
  void Reset() noexcept { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.Get() == nullptr; }

 private:
  ObjectId id_;
};

// Dereferences a raw pointer the same way a handle does, for code that got a pointer from a
// lookup that may have found nothing (GetComponent, FindWithTag).
template <class T>
T& Deref(T* object) {
  if (!object) throw MissingReference();
  return *object;
}

}  // namespace evac
