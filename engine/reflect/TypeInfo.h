// The reflection table: for every registered type its name, fields and data-callable methods.
// One table serves the scene loader, UI button bindings, animation events, action lists, the
// scenario runner's get/set/call and the debug inspector.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/DataError.h"

namespace evac {

using Json = nlohmann::json;

class Object;
class Component;
class GameObject;
struct TypeInfo;

// Bad data in a value: the message says what was expected. Callers add file, object and field.
class ValueError : public DataError {
 public:
  using DataError::DataError;
};

// What reading a value may need from its surroundings: references are resolved against the
// file being loaded (later, once every object exists) or against the running world (at once).
class ValueContext {
 public:
  virtual ~ValueContext() = default;
  // `ref` is {"ref": "path"} (optionally "component"); `bind` receives the object, or throws
  // ValueError from inside resolution when it does not fit.
  virtual void ResolveRef(const Json& ref, std::function<void(GameObject*)> bind) = 0;
};

// How values of one C++ type are read from and written to JSON. `void*` always points at the
// value itself.
struct ValueType {
  std::string name;
  void (*read)(void* value, const Json& in, ValueContext& ctx) = nullptr;
  Json (*write)(const void* value) = nullptr;
  // References: the object they point at, or null.
  Object* (*deref)(const void* value) = nullptr;
  // Lists.
  size_t (*size)(const void* value) = nullptr;
  void* (*element)(void* value, size_t index) = nullptr;
  const ValueType* elementType = nullptr;
  // Reflected plain structs: their table (fields are read through it).
  const TypeInfo* structType = nullptr;
};

// Authored limits, enforced by the loader so Update never re-validates. For vectors each
// component is checked.
struct FieldLimits {
  std::optional<double> min;
  std::optional<double> max;
  bool minExclusive = false;
};

// For objects (anything derived from Object) the `void*` passed to fields and methods is the
// Object*; for plain structs it is the struct itself.
struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  std::function<void*(void*)> address;  // plain fields; empty for properties
  std::function<Json(const void*)> get;  // properties, and shared fields' reads
  std::function<void(void*, const Json&, ValueContext&)> set;  // properties; empty = read-only
  FieldLimits limits;
  bool authored = true;  // false: runtime state, readable and settable by tools, not by files

  Json Get(const void* owner) const;
  void Set(void* owner, const Json& value, ValueContext& ctx) const;
  bool readOnly() const { return !address && !set; }

  FieldInfo& Min(double value) { limits.min = value; return *this; }
  FieldInfo& Max(double value) { limits.max = value; return *this; }
  FieldInfo& Positive() { limits.min = 0; limits.minExclusive = true; return *this; }
  FieldInfo& Range(double lo, double hi) { limits.min = lo; limits.max = hi; return *this; }
  FieldInfo& State() { authored = false; return *this; }
};

struct MethodInfo {
  std::string name;
  std::vector<const ValueType*> params;
  // `args` is a JSON array with one element per parameter.
  std::function<void(void* owner, const Json& args, ValueContext& ctx)> invoke;
};

enum CallbackBits : uint32_t {
  kCallsUpdate = 1u << 0,
  kCallsLateUpdate = 1u << 1,
  kCallsFixedUpdate = 1u << 2,
  kCallsStart = 1u << 3,
  kCallsTriggers = 1u << 4,       // any of enter, stay, exit
  kCallsTriggerStay = 1u << 5,
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  const std::type_info* cppType = nullptr;
  bool isObject = false;  // derived from Object (component, game object)
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract and non-component types
  uint32_t callbacks = 0;
  size_t instanceBytes = 0;  // sizeof the type (what one instance takes where it is stored)
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  bool IsA(const TypeInfo& other) const;
  // Every field of this type and its bases, base fields first.
  std::vector<const FieldInfo*> AllFields() const;
};

}  // namespace evac
