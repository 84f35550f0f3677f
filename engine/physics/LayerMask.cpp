/*
 * Reads a layer mask from JSON, either as an integer that is the bits themselves or as layer names
 * resolved by the current World's project, and writes it back as a number.
 */
#include "engine/physics/LayerMask.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ProjectSettings.h"
#include "engine/scene/World.h"

namespace evac {

void Codec<LayerMask>::Read(LayerMask& v, const Json& in, ValueContext& ctx) {
  if (in.is_number_integer()) {
    Codec<uint32_t>::Read(v.value, in, ctx);
    return;
  }
  if (!in.is_array()) codec::Expected("a list of layer names or a bit mask", in);
  World* world = World::TryCurrent();
  if (!world) throw ValueError("layer names need a project to resolve them");
  // Built aside, so an unknown name throws with v untouched; names at layers 1 and 3 give binary
  // 1010.
  uint32_t mask = 0;
  for (const Json& entry : in) {
    if (!entry.is_string()) codec::Expected("a layer name", entry);
    int layer = world->project().LayerIndex(entry.get<std::string>());
    if (layer < 0) throw ValueError("unknown layer " + entry.dump());
    mask |= 1u << layer;
  }
  v.value = mask;
}

Json Codec<LayerMask>::Write(const LayerMask& v) { return v.value; }

}  // namespace evac
