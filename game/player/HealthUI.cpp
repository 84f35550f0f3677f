/*
 * Publishes the display through Instance as it wakes, so code that updates health needs no
 * reference of its own.
 */
#include "game/player/HealthUI.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace evac {

void HealthUI::Awake() { Instance = this; }

void HealthUI::Reflect(TypeBuilder<HealthUI>& t) {
  t.Field("healthText", &HealthUI::healthText);
  t.Field("healthCanvas", &HealthUI::healthCanvas);
  t.Field("slider", &HealthUI::slider);
}

}  // namespace evac
