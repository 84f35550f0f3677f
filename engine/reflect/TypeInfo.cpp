/*
 * Reads and writes reflected fields through untyped owner pointers, and finds types, fields and
 * methods for callers that hold only a name or a C++ type. Set checks the limits, then writes
 * through the field's address and ValueType or through its own setter. Member lookups climb the
 * base chain from the most derived type. The registry owns each TypeInfo by name and keeps a
 * non-owning index by C++ type, so a type has to be added before Require asks for it.
 */
#include "engine/reflect/TypeInfo.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeRegistry.h"

namespace evac {
namespace {
// Recurses down to the numbers and throws at the first one outside the limits; strings, booleans
// and null pass. After Positive() a 0 fails because the minimum is exclusive, while Min(0) lets it
// through.
void CheckLimits(const FieldLimits& limits, const Json& value) {
  if (value.is_array() || value.is_object()) {  // [x, y, z] and {"x": .., "z": ..} alike
    for (const Json& element : value) CheckLimits(limits, element);
    return;
  }
  if (!value.is_number()) return;
  double v = value.get<double>();
  if (limits.min) {
    bool low = limits.minExclusive ? v <= *limits.min : v < *limits.min;
    if (low)
      throw ValueError((limits.minExclusive ? "must be greater than " : "must be at least ") +
                       Json(*limits.min).dump() + ", got " + value.dump());
  }
  if (limits.max && v > *limits.max)
    throw ValueError("must be at most " + Json(*limits.max).dump() + ", got " + value.dump());
}
}  // namespace

Json FieldInfo::Get(const void* owner) const {
  if (get) return get(owner);  // a shared field's read must not make the owner its own copy
  if (address) return type->write(address(const_cast<void*>(owner)));
  return get(owner);
}

void FieldInfo::Set(void* owner, const Json& value, ValueContext& ctx) const {
  // Checking first means a value outside the limits throws before the owner is touched.
  CheckLimits(limits, value);
  if (address) {
    type->read(address(owner), value, ctx);
    return;
  }
  if (!set) throw ValueError("is read-only");
  set(owner, value, ctx);
}

// A field of a derived type hides a base field of the same name, though AllFields lists both. The
// result points into the fields vector, so it dangles if that vector later grows.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
  auto existing = byName_.find(type->name);
  if (existing != byName_.end()) {
    if (existing->second->cppType == type->cppType) return *existing->second;  // registered twice: keep the first
    throw std::logic_error("two types registered under the name " + type->name);
  }
  // Taken before the move below. The TypeInfo keeps its heap address when ownership passes to
  // byName_, so this pointer stays good for byType_ and the returned reference.
  TypeInfo* raw = type.get();
  byType_[std::type_index(*raw->cppType)] = raw;
  byName_.emplace(raw->name, std::move(type));
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::Require(const std::type_info& type) const {
  const TypeInfo* found = Find(type);
  if (!found) throw std::logic_error(std::string("type used before it was registered: ") + type.name());
  return *found;
}

}  // namespace evac
