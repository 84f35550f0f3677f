/*
 * Exposes a material's colour and two flags to reflection, with the colour limited to 0..1.
 */
#include "engine/render/Material.h"
#include "engine/reflect/TypeBuilder.h"

namespace evac {

void Material::Reflect(TypeBuilder<Material>& t) {
  t.Field("color", &Material::color).Range(0, 1);
  t.Field("unlit", &Material::unlit);
  t.Field("transparent", &Material::transparent);
}

}  // namespace evac
