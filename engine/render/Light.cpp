/*
 * Keeps the light listed in a RenderView while it is enabled, and declares the limits on its
 * reflected values.
 */
#include "engine/render/Light.h"
#include "engine/reflect/TypeBuilder.h"

#include "engine/render/RenderView.h"
#include "engine/scene/World.h"

namespace evac {

Light* Light::main() {
  const auto& lights = RenderView::Current().lights();
  return lights.front();
}

void Light::OnEnable() { RenderView::Current().Add(*this); }

void Light::OnDisable() {
  if (RenderView* view = RenderView::Find(World::Current())) view->Remove(*this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color).Range(0, 1);
  // There is no upper limit, so an intensity above 1 can brighten the light beyond its plain
  // colour.
  t.Field("intensity", &Light::intensity).Min(0);
  t.Field("ambient", &Light::ambient).Range(0, 1);
  t.Field("shadowStrength", &Light::shadowStrength).Range(0, 1);
}

}  // namespace evac
