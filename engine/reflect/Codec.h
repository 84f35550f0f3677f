// Codec<V> says how a C++ value type is read from and written to scene JSON. The engine
// provides the basic types, enums (through EnumNames), references, lists and reflected structs;
// modules add their own by specialising Codec.
#pragma once

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class V, class Enable = void>
struct Codec;  // specialise for each authored value type

// Names of an enum's values, in value order: specialise with `static constexpr const char*
// names[] = {...}` for every enum used in authored fields.
template <class E>
struct EnumNames;

template <class V>
const ValueType& ValueTypeOf();

namespace codec {
std::string Describe(const Json& value);  // short text of a JSON value for messages
[[noreturn]] void Expected(const char* what, const Json& got);
float ReadFloat(const Json& in);
void ReadFloats(const Json& in, float* out, size_t count, const char* what, const char* const* names);
}  // namespace codec

template <>
struct Codec<bool> {
  static constexpr const char* name = "bool";
  static void Read(bool& v, const Json& in, ValueContext&) {
    if (in.is_boolean()) v = in.get<bool>();
    else if (in.is_number_integer() && (in.get<int64_t>() == 0 || in.get<int64_t>() == 1)) v = in.get<int64_t>() == 1;
    else codec::Expected("true or false", in);
  }
  static Json Write(const bool& v) { return v; }
};

template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static constexpr const char* name = "int";
  static void Read(I& v, const Json& in, ValueContext&) {
    // Out of the type's range is an error, not a silent wrap.
    double value = 0;
    if (in.is_number_unsigned()) value = static_cast<double>(in.get<uint64_t>());
    else if (in.is_number_integer()) value = static_cast<double>(in.get<int64_t>());
    else if (in.is_number_float() && std::floor(in.get<double>()) == in.get<double>()) value = in.get<double>();
    else codec::Expected("a whole number", in);
    if (value < static_cast<double>(std::numeric_limits<I>::min()) || value > static_cast<double>(std::numeric_limits<I>::max()))
      codec::Expected("a whole number in the type's range", in);
    if (in.is_number_unsigned()) v = static_cast<I>(in.get<uint64_t>());
    else if (in.is_number_integer()) v = static_cast<I>(in.get<int64_t>());
    else v = static_cast<I>(value);
  }
  static Json Write(const I& v) { return v; }
};

template <class F>
struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr const char* name = "float";
  static void Read(F& v, const Json& in, ValueContext&) { v = static_cast<F>(codec::ReadFloat(in)); }
  static Json Write(const F& v) { return v; }
};

template <>
struct Codec<std::string> {
  static constexpr const char* name = "string";
  static void Read(std::string& v, const Json& in, ValueContext&) {
    if (!in.is_string()) codec::Expected("a string", in);
    v = in.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

template <>
struct Codec<Name> {
  static constexpr const char* name = "string";
  static void Read(Name& v, const Json& in, ValueContext&) {
    if (!in.is_string()) codec::Expected("a string", in);
    v = in.get_ref<const std::string&>();
  }
  static Json Write(const Name& v) { return v.str(); }
};

template <>
struct Codec<Vector2> {
  static constexpr const char* name = "Vector2";
  static void Read(Vector2& v, const Json& in, ValueContext&) {
    static const char* const names[] = {"x", "y"};
    codec::ReadFloats(in, &v.x, 2, "[x, y]", names);
  }
  static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vector3> {
  static constexpr const char* name = "Vector3";
  static void Read(Vector3& v, const Json& in, ValueContext&) {
    static const char* const names[] = {"x", "y", "z"};
    codec::ReadFloats(in, &v.x, 3, "[x, y, z]", names);
  }
  static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

// Rotations are authored and printed as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
  static constexpr const char* name = "Rotation";
  static void Read(Quaternion& v, const Json& in, ValueContext& ctx) {
    Vector3 e;
    Codec<Vector3>::Read(e, in, ctx);
    v = Quaternion::Euler(e);
  }
  static Json Write(const Quaternion& v) { return Codec<Vector3>::Write(v.eulerAngles()); }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
  static constexpr const char* name = "Color";
  static void Read(Color& v, const Json& in, ValueContext& ctx);
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* name = "enum";
  static void Read(E& v, const Json& in, ValueContext&) {
    const auto& names = EnumNames<E>::names;
    constexpr size_t count = sizeof(names) / sizeof(names[0]);
    if (in.is_string()) {
      for (size_t i = 0; i < count; ++i)
        if (in.get<std::string>() == names[i]) {
          v = static_cast<E>(i);
          return;
        }
    } else if (in.is_number_integer() && in.get<int64_t>() >= 0 && static_cast<size_t>(in.get<int64_t>()) < count) {
      v = static_cast<E>(in.get<int64_t>());
      return;
    }
    std::string choices;
    for (size_t i = 0; i < count; ++i) choices += (i ? ", " : "") + std::string(names[i]);
    throw ValueError("expected one of " + choices + ", got " + codec::Describe(in));
  }
  static Json Write(const E& v) {
    const auto& names = EnumNames<E>::names;
    constexpr size_t count = sizeof(names) / sizeof(names[0]);
    auto i = static_cast<size_t>(v);
    return i < count ? Json(names[i]) : Json(static_cast<int64_t>(i));
  }
};

namespace codec {
// Finds the component of type T on a resolved object, by declared type name if one is given.
template <class T>
T* PickComponent(GameObject* go, const Json& ref) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return go;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return &go->transform();
  } else {
    auto named = ref.find("component");
    if (named == ref.end()) {
      if (T* hit = go->GetComponent<T>()) return hit;
      throw ValueError("object \"" + go->Path() + "\" has no component of the field's type");
    }
    for (const auto& c : go->components())
      if (c->type().name == named->template get<std::string>()) {
        if (T* hit = dynamic_cast<T*>(c.get())) return hit;
        throw ValueError("component " + c->type().name + " on \"" + go->Path() + "\" does not fit this field");
      }
    throw ValueError("object \"" + go->Path() + "\" has no component " + named->template get<std::string>());
  }
}
std::string PathOf(const Object* object);  // the object path (of a component: its object's)
}  // namespace codec

template <class T>
struct Codec<Ref<T>> {
  static constexpr const char* name = "reference";
  static void Read(Ref<T>& v, const Json& in, ValueContext& ctx) {
    if (in.is_null()) {
      v = nullptr;
      return;
    }
    if (!in.is_object() || !in.contains("ref") || !in["ref"].is_string())
      codec::Expected("{\"ref\": \"object/path\"} or null", in);
    if (auto named = in.find("component"); named != in.end()) {
      if (!named->is_string()) codec::Expected("a component type name in \"component\"", *named);
      // The object and its transform are what these fields hold, whatever component is named.
      if constexpr (std::is_same_v<T, GameObject>)
        throw ValueError("a reference to an object names no component, got \"" + named->template get<std::string>() + "\"");
      if constexpr (std::is_same_v<T, Transform>)
        if (named->template get<std::string>() != "Transform")
          throw ValueError("a Transform field refers to the Transform, got component \"" +
                           named->template get<std::string>() + "\"");
    }
    for (auto it = in.begin(); it != in.end(); ++it)
      if (it.key() != "ref" && it.key() != "component")
        throw ValueError("unknown key \"" + it.key() + "\" in a reference (ref, component)");
    v = nullptr;
    Ref<T>* target = &v;
    Json ref = in;
    ctx.ResolveRef(in, [target, ref](GameObject* go) { *target = codec::PickComponent<T>(go, ref); });
  }
  static Json Write(const Ref<T>& v) {
    T* p = v.Get();
    return p ? Json(codec::PathOf(p)) : Json(nullptr);
  }
  static Object* Deref(const Ref<T>& v) { return v.Get(); }
};

template <class E>
struct Codec<std::vector<E>> {
  static constexpr const char* name = "list";
  static void Read(std::vector<E>& v, const Json& in, ValueContext& ctx) {
    if (!in.is_array()) codec::Expected("a list", in);
    // Read aside so a bad element leaves the old list whole. Moving the vector keeps its
    // buffer, so references waiting to be bound to its elements stay valid.
    std::vector<E> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      try {
        if constexpr (std::is_same_v<E, bool>) {
          bool element = false;  // std::vector<bool> hands out proxies, not bool&
          Codec<bool>::Read(element, in[i], ctx);
          out[i] = element;
        } else {
          Codec<E>::Read(out[i], in[i], ctx);
        }
      } catch (const ValueError& e) {
        throw ValueError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json Write(const std::vector<E>& v) {
    Json out = Json::array();
    for (size_t i = 0; i < v.size(); ++i) out.push_back(Codec<E>::Write(static_cast<const E&>(v[i])));
    return out;
  }
};

// A dictionary keyed by name, authored as a JSON object: {"Sword": ..., "Gun": ...}.
template <class V>
struct Codec<std::map<std::string, V>> {
  static constexpr const char* name = "dictionary";
  static void Read(std::map<std::string, V>& v, const Json& in, ValueContext& ctx) {
    if (!in.is_object()) codec::Expected("an object of named entries", in);
    // Read aside so a bad entry leaves the old dictionary whole. Map nodes do not move when
    // the map is moved, so references waiting to be bound to its values stay valid.
    std::map<std::string, V> out;
    for (auto it = in.begin(); it != in.end(); ++it) {
      try {
        Codec<V>::Read(out[it.key()], it.value(), ctx);
      } catch (const ValueError& e) {
        throw ValueError("[\"" + it.key() + "\"]: " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json Write(const std::map<std::string, V>& v) {
    Json out = Json::object();
    for (const auto& [key, value] : v) out[key] = Codec<V>::Write(value);
    return out;
  }
};

// Plain structs with `static void Reflect(TypeBuilder<S>&)` registered through RegisterStruct.
template <class S>
concept ReflectedStruct = std::is_class_v<S> && !std::is_base_of_v<Object, S> && requires { S::kReflected; };

namespace codec {
void ReadStruct(void* value, const TypeInfo& type, const Json& in, ValueContext& ctx);
Json WriteStruct(const void* value, const TypeInfo& type);
}  // namespace codec

template <ReflectedStruct S>
struct Codec<S> {
  static constexpr const char* name = "struct";
  static void Read(S& v, const Json& in, ValueContext& ctx) { codec::ReadStruct(&v, TypeOf<S>(), in, ctx); }
  static Json Write(const S& v) { return codec::WriteStruct(&v, TypeOf<S>()); }
};

namespace detail {
template <class V>
concept HasDeref = requires(const V& v) { Codec<V>::Deref(v); };
template <class V>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
  using Element = E;
};
}  // namespace detail

template <class V>
const ValueType& ValueTypeOf() {
  static const ValueType type = [] {
    ValueType t;
    t.name = Codec<V>::name;
    t.read = [](void* value, const Json& in, ValueContext& ctx) { Codec<V>::Read(*static_cast<V*>(value), in, ctx); };
    t.write = [](const void* value) { return Codec<V>::Write(*static_cast<const V*>(value)); };
    if constexpr (detail::HasDeref<V>)
      t.deref = [](const void* value) { return Codec<V>::Deref(*static_cast<const V*>(value)); };
    if constexpr (detail::IsVector<V>::value) {
      using E = typename detail::IsVector<V>::Element;
      t.size = [](const void* value) { return static_cast<const V*>(value)->size(); };
      // std::vector<bool> has no addressable elements: the list is read and written whole.
      if constexpr (!std::is_same_v<E, bool>) {
        t.element = [](void* value, size_t i) -> void* { return &(*static_cast<V*>(value))[i]; };
        t.elementType = &ValueTypeOf<E>();
      }
    }
    if constexpr (ReflectedStruct<V>) t.structType = &TypeOf<V>();
    return t;
  }();
  return type;
}

}  // namespace evac
