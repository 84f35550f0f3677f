// The ordered components of one GameObject, which owns them. The first is always the
// object's transform and has a place of its own (reaching it is one load); most objects carry
// one more component, which sits inside the list too, so only a longer list takes a block of
// its own (from the object store, beside the objects): a horde's body parts cost no allocation
// per part. The counts come last and are
// small, so the owner can pack its own small fields into the list's tail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

#include "engine/scene/ObjectStore.h"

namespace evac {

class Component;

class ComponentList {
 public:
  // Reads like the owning pointer it stands for: get(), ->, * and a test for null (an entry
  // is null only while its object is being torn down).
  class Entry {
   public:
    Component* get() const noexcept { return component_; }
    Component* operator->() const noexcept { return component_; }
    Component& operator*() const noexcept { return *component_; }
    explicit operator bool() const noexcept { return component_ != nullptr; }

   private:
    friend class ComponentList;
    Component* component_;
  };

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entry*;
    using reference = const Entry&;

    Iterator() = default;
    const Entry& operator*() const noexcept { return (*list_)[index_]; }
    const Entry* operator->() const noexcept { return &(*list_)[index_]; }
    Iterator& operator++() noexcept {
      ++index_;
      return *this;
    }
    Iterator operator++(int) noexcept {
      Iterator was = *this;
      ++index_;
      return was;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a.index_ == b.index_; }

   private:
    friend class ComponentList;
    Iterator(const ComponentList* list, size_t index) : list_(list), index_(index) {}
    const ComponentList* list_ = nullptr;
    size_t index_ = 0;
  };

  ComponentList() noexcept : first_{}, inline_{} {}
  ~ComponentList() {
    if (capacity_ > kInline) ObjectStore::Give(heap_, capacity_ * sizeof(Entry));
  }
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  Iterator begin() const noexcept { return Iterator(this, 0); }
  Iterator end() const noexcept { return Iterator(this, size_); }
  const Entry& operator[](size_t index) const noexcept { return index == 0 ? first_ : rest()[index - 1]; }
  const Entry& front() const noexcept { return first_; }

 private:
  friend class GameObject;
  friend class World;
  static constexpr uint32_t kInline = 1;  // entries after the first that fit inside the list
  static constexpr size_t kMaxEntries = 0xFFFF;

  Entry* rest() noexcept { return capacity_ > kInline ? heap_ : inline_; }
  const Entry* rest() const noexcept { return capacity_ > kInline ? heap_ : inline_; }
  Entry& at(size_t index) noexcept { return index == 0 ? first_ : rest()[index - 1]; }

  // Room for `count` entries in all; a list never shrinks its block.
  void Reserve(size_t count) {
    if (count <= size_t{capacity_} + 1) return;
    if (count > kMaxEntries) {
      if (size_ == kMaxEntries) throw std::length_error("an object holds at most 65535 components");
      count = kMaxEntries;
    }
    const size_t rests = count - 1;
    auto* grown = static_cast<Entry*>(ObjectStore::Take(rests * sizeof(Entry)));
    if (size_ > 1) std::memcpy(static_cast<void*>(grown), rest(), (size_ - 1) * sizeof(Entry));
    if (capacity_ > kInline) ObjectStore::Give(heap_, capacity_ * sizeof(Entry));
    heap_ = grown;
    capacity_ = static_cast<uint16_t>(rests);
  }
  void PushBack(Component* component) {
    if (size_ == size_t{capacity_} + 1) Reserve(size_t{capacity_} * 2 + 1);
    at(size_++).component_ = component;
  }
  // Takes the entry out, keeping the order of the rest; the caller deletes the component.
  // The first entry (the transform) is never taken out.
  void Erase(size_t index) noexcept {
    for (size_t i = index + 1; i < size_; ++i) at(i - 1) = at(i);
    --size_;
  }
  // Returns the component at `index` and leaves the entry null (teardown, last to first).
  Component* Release(size_t index) noexcept {
    Component* component = at(index).component_;
    at(index).component_ = nullptr;
    return component;
  }

  Entry first_;
  union {
    Entry inline_[kInline];
    Entry* heap_;
  };
  uint16_t size_ = 0;
  uint16_t capacity_ = kInline;  // entries after the first
};

}  // namespace evac
