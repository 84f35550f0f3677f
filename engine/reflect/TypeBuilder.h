// Registration of types into the reflection table. Each component type has
//
//   static void Reflect(TypeBuilder<MyComponent>& t) {
//     t.Field("speed", &MyComponent::speed).Positive();   // [Units: m/s] [Limit: > 0]
//     t.Method("ScoreAdd", &MyComponent::ScoreAdd);
//   }
//
// and is registered once with RegisterComponent<MyComponent, Base>("MyComponent").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace evac {

namespace detail {
// A property value waiting for its references before its setter may run.
struct DeferredSet {
  int pending = 0;
  bool readDone = false;
  std::function<void()> apply;
  void Settle() {
    if (!readDone || pending != 0 || !apply) return;
    auto run = std::move(apply);
    apply = nullptr;
    run();
  }
};

class DeferredSetContext final : public ValueContext {
 public:
  DeferredSetContext(ValueContext& inner, std::shared_ptr<DeferredSet> state) : inner_(inner), state_(std::move(state)) {}
  void ResolveRef(const Json& ref, std::function<void(GameObject*)> bind) override {
    ++state_->pending;
    inner_.ResolveRef(ref, [state = state_, bind = std::move(bind)](GameObject* go) {
      bind(go);  // a ValueError here fails the load; the setter then never runs
      --state->pending;
      state->Settle();
    });
  }

 private:
  ValueContext& inner_;
  std::shared_ptr<DeferredSet> state_;
};
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& type) : type_(type) {}

  template <class V, class Owner>
    requires std::is_base_of_v<Owner, T>
  FieldInfo& Field(std::string name, V Owner::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &ValueTypeOf<V>();
    f.address = [member](void* owner) -> void* { return &(Self(owner)->*member); };
    return Add(std::move(f));
  }

  // A value reached through a getter and (optionally) a setter, for fields whose change has
  // effects (an enabled flag, a clamped weight).
  template <class V, class G, class S>
  FieldInfo& Property(std::string name, G getter, S setter) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &ValueTypeOf<V>();
    f.get = [getter](const void* owner) -> Json {
      V value = std::invoke(getter, *Self(const_cast<void*>(owner)));
      return Codec<V>::Write(value);
    };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      f.set = [setter](void* owner, const Json& in, ValueContext& ctx) {
        // The loader binds references only once every object of the file exists, so the value
        // lives on the heap and the setter runs when its last reference is bound.
        auto value = std::make_shared<V>();
        auto state = std::make_shared<detail::DeferredSet>();
        T* self = Self(owner);
        state->apply = [value, self, setter] { std::invoke(setter, *self, *value); };
        detail::DeferredSetContext deferred(ctx, state);
        Codec<V>::Read(*value, in, deferred);
        state->readDone = true;
        state->Settle();
      };
    }
    return Add(std::move(f));
  }
  // A field of a record shared between equal copies: `view` reads the shared record, `edit`
  // hands out the object's own copy. A read of the field sees the shared value; a write, or a
  // path into the field's parts, goes through the own copy.
  template <class R, class V, class Owner>
    requires std::is_base_of_v<Owner, T>
  FieldInfo& FieldOf(std::string name, const R& (Owner::*view)() const, R& (Owner::*edit)(), V R::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &ValueTypeOf<V>();
    f.address = [edit, member](void* owner) -> void* { return &((Self(owner)->*edit)().*member); };
    f.get = [view, member](const void* owner) -> Json {
      return Codec<V>::Write((Self(const_cast<void*>(owner))->*view)().*member);
    };
    return Add(std::move(f));
  }

  // A property whose value holds no references (a colour, a material): read and set at once,
  // with no heap state per object, for fields every part of a horde loads.
  template <class V, class G, class S>
  FieldInfo& Value(std::string name, G getter, S setter) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &ValueTypeOf<V>();
    f.get = [getter](const void* owner) -> Json { return Codec<V>::Write(std::invoke(getter, *Self(const_cast<void*>(owner)))); };
    f.set = [setter](void* owner, const Json& in, ValueContext& ctx) {
      V value{};
      Codec<V>::Read(value, in, ctx);
      std::invoke(setter, *Self(owner), value);
    };
    return Add(std::move(f));
  }
  template <class V, class G>
  FieldInfo& ReadOnly(std::string name, G getter) {
    return Property<V>(std::move(name), getter, nullptr).State();
  }

  template <class R, class Owner, class... A>
    requires std::is_base_of_v<Owner, T>
  MethodInfo& Method(std::string name, R (Owner::*method)(A...)) {
    MethodInfo m;
    m.name = std::move(name);
    (m.params.push_back(&ValueTypeOf<std::decay_t<A>>()), ...);
    m.invoke = [method](void* owner, const Json& args, ValueContext& ctx) {
      std::tuple<std::decay_t<A>...> values;
      ReadArgs(values, args, ctx, std::index_sequence_for<A...>{});
      std::apply([&](auto&... v) { (Self(owner)->*method)(v...); }, values);
    };
    type_.methods.push_back(std::move(m));
    return type_.methods.back();
  }

 private:
  static T* Self(void* owner) {
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(static_cast<Object*>(owner));
    else return static_cast<T*>(owner);
  }
  template <class Tuple, size_t... I>
  static void ReadArgs(Tuple& values, const Json& args, ValueContext& ctx, std::index_sequence<I...>) {
    (Codec<std::tuple_element_t<I, Tuple>>::Read(std::get<I>(values), args.at(I), ctx), ...);
  }
  FieldInfo& Add(FieldInfo f) {
    type_.fields.push_back(std::move(f));
    return type_.fields.back();
  }
  TypeInfo& type_;
};

namespace detail {
template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) { T::Reflect(b); };

// An overridden callback has the derived class's member-pointer type.
template <class T>
uint32_t CallbackMask() {
  uint32_t mask = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= kCallsUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) mask |= kCallsLateUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) mask |= kCallsFixedUpdate;
    if (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) mask |= kCallsStart;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>) mask |= kCallsTriggers;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>) mask |= kCallsTriggers | kCallsTriggerStay;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>) mask |= kCallsTriggers;
  }
  return mask;
}
}  // namespace detail

// Registers T (a component, or with Base = void a plain type) under `name`.
template <class T, class Base = void>
TypeInfo& RegisterType(std::string name) {
  auto type = std::make_unique<TypeInfo>();
  type->name = std::move(name);
  type->cppType = &typeid(T);
  type->isObject = std::is_base_of_v<Object, T>;
  if constexpr (!std::is_void_v<Base>) {
    static_assert(std::is_base_of_v<Base, T>);
    type->base = &TypeOf<Base>();
  }
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    type->create = [] { return std::unique_ptr<Component>(new T()); };
  type->callbacks = detail::CallbackMask<T>();
  if constexpr (!std::is_abstract_v<T>) type->instanceBytes = sizeof(T);
  TypeInfo& added = TypeRegistry::Instance().Add(std::move(type));
  if constexpr (detail::HasReflect<T>) {
    TypeBuilder<T> builder(added);
    T::Reflect(builder);
  }
  return added;
}

template <class T, class Base>
TypeInfo& RegisterComponent(std::string name) {
  return RegisterType<T, Base>(std::move(name));
}

// Plain authored structs: mark them with `static constexpr bool kReflected = true;`.
template <class S>
TypeInfo& RegisterStruct(std::string name) {
  return RegisterType<S, void>(std::move(name));
}

}  // namespace evac
