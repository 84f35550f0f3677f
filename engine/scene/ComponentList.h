// The ordered components of one GameObject, which owns them. Most objects carry their
// transform and one more component, so the first two sit inside the list itself and only a
// longer list takes a block of its own: a horde's body parts cost no allocation per part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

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

  ComponentList() noexcept : inline_{} {}
  ~ComponentList() {
    if (capacity_ > kInline) ::operator delete(heap_);
  }
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const Entry* begin() const noexcept { return data(); }
  const Entry* end() const noexcept { return data() + size_; }
  const Entry& operator[](size_t index) const noexcept { return data()[index]; }

 private:
  friend class GameObject;
  friend class World;
  static constexpr uint32_t kInline = 2;

  Entry* data() noexcept { return capacity_ > kInline ? heap_ : inline_; }
  const Entry* data() const noexcept { return capacity_ > kInline ? heap_ : inline_; }

  // Room for `count` entries in all; a list never shrinks its block.
  void Reserve(size_t count) {
    if (count <= capacity_) return;
    auto* grown = static_cast<Entry*>(::operator new(count * sizeof(Entry)));
    std::memcpy(static_cast<void*>(grown), data(), size_ * sizeof(Entry));
    if (capacity_ > kInline) ::operator delete(heap_);
    heap_ = grown;
    capacity_ = static_cast<uint32_t>(count);
  }
  void PushBack(Component* component) {
    if (size_ == capacity_) Reserve(size_t{capacity_} * 2);
    data()[size_++].component_ = component;
  }
  // Takes the entry out, keeping the order of the rest; the caller deletes the component.
  void Erase(size_t index) noexcept {
    Entry* entries = data();
    for (size_t i = index + 1; i < size_; ++i) entries[i - 1] = entries[i];
    --size_;
  }
  // Returns the component at `index` and leaves the entry null (teardown, last to first).
  Component* Release(size_t index) noexcept {
    Component* component = data()[index].component_;
    data()[index].component_ = nullptr;
    return component;
  }

  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
  union {
    Entry inline_[kInline];
    Entry* heap_;
  };
};

}  // namespace evac
