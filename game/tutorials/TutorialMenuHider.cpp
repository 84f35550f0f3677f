#include "game/tutorials/TutorialMenuHider.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/core/UIManager.h"

namespace evac {

void TutorialMenuHider::LateUpdate() {
  const UIManager* ui = UIManager::Instance.Get();
  Show(!(ui && ui->MenusOwnInput()));
}

void TutorialMenuHider::Show(bool visible) {
  // Only the components' own switches: the steps show and hide their objects with SetActive,
  // so the two never undo each other. Inactive lines too, so one a step wakes under a menu
  // comes up already hidden.
  if (Canvas* c = canvas.Get(); c && c->enabled() != visible) c->SetEnabled(visible);
  // Every frame: walked in place rather than listed (switching a line adds no object).
  gameObject().ForEachComponentInChildren<LineRenderer>(true, [visible](LineRenderer& line) {
    if (line.enabled() != visible) line.SetEnabled(visible);
  });
}

void TutorialMenuHider::Reflect(TypeBuilder<TutorialMenuHider>& t) { t.Field("canvas", &TutorialMenuHider::canvas); }

}  // namespace evac
