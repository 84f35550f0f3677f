// A list of bound member functions called in order by Raise. Raise calls the handlers present
// when it began; subscriptions made or removed by a handler take effect from the next raise.
// A handler that throws ends the raise (the exception travels to the raiser's guard).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/object/Object.h"

namespace evac {

template <class... Args>
class Event {
 public:
  template <class T>
  void Subscribe(T* object, void (T::*method)(Args...)) {
    Apply(Op{OpKind::Add, Make(object, method)});
  }
  // Removes the last copy equal to (object, method); nothing when there is none.
  template <class T>
  void Unsubscribe(T* object, void (T::*method)(Args...)) {
    Apply(Op{OpKind::Remove, Make(object, method)});
  }
  // For a handler on a plain object (a state, a helper) that lives as long as `owner`: the
  // handler is skipped once the owner is destroyed and dropped at the next subscription, so
  // the plain object needs no unsubscribe of its own. Unsubscribe names the same owner.
  template <class T>
  void Subscribe(T* object, void (T::*method)(Args...), const Object& owner) {
    Apply(Op{OpKind::Add, Make(object, method, owner.id())});
  }
  template <class T>
  void Unsubscribe(T* object, void (T::*method)(Args...), const Object& owner) {
    Apply(Op{OpKind::Remove, Make(object, method, owner.id())});
  }
  bool HasSubscribers() const noexcept { return !handlers_.empty(); }
  size_t subscriberCount() const noexcept { return handlers_.size(); }

  void Raise(Args... args) {
    if (handlers_.empty()) return;
    RaiseScope scope(*this);
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i) {
      const Handler& h = handlers_[i];
      // A subscriber that was destroyed without unsubscribing is skipped, not called.
      if (h.dead()) continue;
      h.invoke(h.target, h.method, args...);
    }
  }

  // Inside a raise the handlers still run to the end of that raise; the list is empty after.
  void Clear() {
    pending_.clear();
    if (raising_ > 0) {
      pending_.push_back(Op{OpKind::Clear, Handler{}});
      return;
    }
    handlers_.clear();
  }

 private:
  struct MethodBytes {
    alignas(void*) unsigned char bytes[16];
  };
  struct Handler {
    void* target;
    ObjectId liveId;
    MethodBytes method;
    void (*invoke)(void*, const MethodBytes&, Args...);
    bool operator==(const Handler& other) const {
      return target == other.target && liveId == other.liveId && invoke == other.invoke &&
             std::memcmp(&method, &other.method, sizeof(MethodBytes)) == 0;
    }
    bool dead() const noexcept { return liveId.generation != 0 && ObjectTable::Find(liveId) == nullptr; }
  };
  enum class OpKind : uint8_t { Add, Remove, Clear };
  struct Op {
    OpKind kind;
    Handler handler;
  };

  template <class T>
  static Handler Make(T* object, void (T::*method)(Args...), ObjectId owner = {}) {
    using M = void (T::*)(Args...);
    static_assert(sizeof(M) <= sizeof(MethodBytes));
    Handler h{};
    h.target = object;
    if constexpr (std::is_base_of_v<Object, T>) h.liveId = static_cast<Object*>(object)->id();
    if (owner.generation != 0) h.liveId = owner;
    std::memset(&h.method, 0, sizeof h.method);
    std::memcpy(&h.method, &method, sizeof(M));
    h.invoke = [](void* target, const MethodBytes& bytes, Args... args) {
      M m;
      std::memcpy(&m, &bytes, sizeof(M));
      (static_cast<T*>(target)->*m)(args...);
    };
    return h;
  }

  void Apply(Op op) {
    if (raising_ > 0) {
      pending_.push_back(op);
      return;
    }
    if (op.kind == OpKind::Clear) {
      handlers_.clear();
      return;
    }
    if (op.kind == OpKind::Add) {
      // Subscribers destroyed without unsubscribing are dropped here, so a long-lived event
      // does not collect them.
      std::erase_if(handlers_, [](const Handler& h) { return h.dead(); });
      handlers_.push_back(op.handler);
      return;
    }
    for (size_t i = handlers_.size(); i-- > 0;) {
      if (handlers_[i] == op.handler) {
        handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  struct RaiseScope {
    Event& event;
    explicit RaiseScope(Event& e) : event(e) { ++event.raising_; }
    ~RaiseScope() {
      if (--event.raising_ == 0 && !event.pending_.empty()) {
        for (size_t i = 0; i < event.pending_.size(); ++i) event.Apply(event.pending_[i]);
        event.pending_.clear();
      }
    }
  };

  std::vector<Handler> handlers_;
  std::vector<Op> pending_;
  int raising_ = 0;
};

}  // namespace evac
