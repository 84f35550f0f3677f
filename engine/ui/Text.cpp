/*
 * Registers the label's settings by name with the type builder, marking the sizes and line spacing
 * as positive; no layout or drawing happens here.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/TypeBuilder.h"

namespace evac {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize).Positive();
  t.Field("fontStyle", &Text::fontStyle);
  t.Field("alignment", &Text::alignment);
  t.Field("wrap", &Text::wrap);
  t.Field("bestFit", &Text::bestFit);
  t.Field("minSize", &Text::minSize).Positive();
  t.Field("maxSize", &Text::maxSize).Positive();
  t.Field("lineSpacing", &Text::lineSpacing).Positive();
}

}  // namespace evac
