// The one table of registered types, filled once at start-up by the engine's and the game's
// registration functions, then only read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/reflect/TypeInfo.h"

namespace evac {

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  TypeInfo& Add(std::unique_ptr<TypeInfo> type);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(const std::type_info& type) const;
  const TypeInfo& Require(const std::type_info& type) const;  // bug if missing
  const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& types() const { return byName_; }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo& type = TypeRegistry::Instance().Require(typeid(T));
  return type;
}

}  // namespace evac
