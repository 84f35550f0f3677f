#include "game/tutorials/LinePositions.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Transform.h"

namespace evac {

void LinePositions::Start() {
  line->SetPositionCount(2);
  width = line->width;
}

void LinePositions::LateUpdate() {
  LineRenderer& l = *line;
  // The dashes keep their size whatever the width the line was authored with.
  l.textureScale = {width, 1};
  l.SetPosition(1, pos1->position());
  l.SetPosition(0, pos2->position());
}

void LinePositions::Reflect(TypeBuilder<LinePositions>& t) {
  t.Field("line", &LinePositions::line);
  t.Field("pos1", &LinePositions::pos1);
  t.Field("pos2", &LinePositions::pos2);
  t.Field("width", &LinePositions::width).State();
}

}  // namespace evac
