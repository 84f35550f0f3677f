/*
 * Stacks children by keeping a running offset from the group's top edge and driving each child's
 * anchors, size and position from it. The final offset can then set the group's own height.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace evac {

void VerticalLayoutGroup::Arrange() {
  auto* self = RectTransform::On(gameObject());
  if (!self) return;
  const Vector2 selfSize = self->size();
  float y = paddingTop;
  int placed = 0;
  for (Transform* child : transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    auto* rt = RectTransform::On(child->gameObject());
    if (!rt) continue;
    // Spacing goes between placed children only, so skipped ones leave no gap.
    if (placed++ > 0) y += spacing;
    const Vector2 size = rt->SizeIn(selfSize);
    const float height = size.y;
    // Anchored to the top edge; x either stretched between the paddings or centred.
    Vector2 anchorMin{0.5f, 1}, anchorMax{0.5f, 1}, sizeDelta = rt->sizeDelta();
    const Vector2 pivot = rt->pivot();
    float x;
    if (childControlWidth) {
      anchorMin.x = 0;
      anchorMax.x = 1;
      // Paddings of 10 and 30 with a centred pivot give a width 40 less than the group's and x =
      // 10 - 20 = -10.
      sizeDelta.x = -(paddingLeft + paddingRight);
      x = paddingLeft - pivot.x * (paddingLeft + paddingRight);
    } else {
      sizeDelta.x = size.x;
      x = (paddingLeft - paddingRight) * 0.5f + (pivot.x - 0.5f) * sizeDelta.x;
    }
    sizeDelta.y = height;
    // Positions run downwards as negative y: offset 50, height 20 and pivot 0.5 give -60.
    rt->DriveIn(selfSize, anchorMin, anchorMax, pivot, {x, -(y + (1 - pivot.y) * height)}, sizeDelta);
    y += height;
  }
  if (fitHeight) {
    const float contentHeight = y + paddingBottom;
    // The anchors already supply this much height, so sizeDelta holds only the rest: contents of
    // 300 over a span of 200 need 100.
    const float span = self->ParentSize().y * (self->anchorMax().y - self->anchorMin().y);
    Vector2 sizeDelta = self->sizeDelta();
    sizeDelta.y = contentHeight - span;
    // Driven only on a change, so a settled group writes nothing.
    if (sizeDelta != self->sizeDelta()) self->Drive(self->anchorMin(), self->anchorMax(), self->pivot(), self->anchoredPosition(), sizeDelta);
  }
}

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& t) {
  t.Field("paddingLeft", &VerticalLayoutGroup::paddingLeft);
  t.Field("paddingRight", &VerticalLayoutGroup::paddingRight);
  t.Field("paddingTop", &VerticalLayoutGroup::paddingTop);
  t.Field("paddingBottom", &VerticalLayoutGroup::paddingBottom);
  t.Field("spacing", &VerticalLayoutGroup::spacing).Min(0);
  t.Field("childControlWidth", &VerticalLayoutGroup::childControlWidth);
  t.Field("fitHeight", &VerticalLayoutGroup::fitHeight);
}

}  // namespace evac
