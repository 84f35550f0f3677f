// Authored template references: {"template": "templates/x.json"} or null.
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/reflect/Codec.h"

namespace evac {

template <>
struct Codec<TemplateRef> {
  static constexpr const char* name = "template";
  static void Read(TemplateRef& v, const Json& in, ValueContext& ctx);
  static Json Write(const TemplateRef& v);
};

}  // namespace evac
