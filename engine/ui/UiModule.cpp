// Entry points of this module (declared in UiModule.h). The UI has no system slot
// of its own: the input system owns the UiSystem, since the UI runs in the input phase.
#include "engine/ui/UiModule.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParticle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace evac {

void RegisterUiTypes() {
  RegisterComponent<RectTransform, Component>("RectTransform");
  RegisterComponent<Canvas, Behaviour>("Canvas");
  RegisterComponent<Graphic, Behaviour>("Graphic");
  RegisterComponent<Image, Graphic>("Image");
  RegisterComponent<Text, Graphic>("Text");
  RegisterComponent<UIParticle, Graphic>("UIParticle");
  RegisterComponent<Selectable, Behaviour>("Selectable");
  RegisterComponent<Button, Selectable>("Button");
  RegisterComponent<Slider, Selectable>("Slider");
  RegisterComponent<ScrollRect, Behaviour>("ScrollRect");
  RegisterComponent<RectMask2D, Behaviour>("RectMask2D");
  RegisterComponent<VerticalLayoutGroup, Behaviour>("VerticalLayoutGroup");
}

}  // namespace evac
