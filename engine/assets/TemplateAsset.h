// A parsed template file, shared by every TemplateRef to it.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace evac {

struct TemplateAsset {
  std::string path;
  const nlohmann::json* json = nullptr;  // owned by the AssetDatabase cache
};

}  // namespace evac
