#include "game/core/DebugSceneManagement.h"

#include <string>

#include "engine/assets/TemplateCodec.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/DebugController.h"
#include "game/core/UIManager.h"

namespace evac {

Vector2 DebugSceneManagement::ButtonPosition() const {
  // A screen-space canvas's world space is screen pixels, so x and y are the on-screen spot.
  const Vector3 p = transform().position();
  return {p.x, p.y};
}

void DebugSceneManagement::Start() { debugController = GetComponentInParent<DebugController>(); }

void DebugSceneManagement::OnPointerDown(const PointerEventData&) { startPos = ButtonPosition(); }

void DebugSceneManagement::OnDrag(const PointerEventData& event) {
  // Follow the whole travel since the press, not the step's delta: the movement before the UI
  // decided this was a drag belongs to it too, or the button would lag behind the finger.
  const Vector2 travel = event.position - event.pressPosition;
  transform().SetPosition(Vector3(startPos.x + travel.x, startPos.y + travel.y, transform().position().z));
  endPos = ButtonPosition();
}

void DebugSceneManagement::Clicked() {
  endPos = ButtonPosition();
  if (Vector2::Distance(startPos, endPos) >= kClickSlop) return;
  World& world = World::Current();
  const int count = world.sceneCount();
  for (int x = 0; x < count; ++x) {
    GameObject* entry = world.Instantiate(buttonPrefab, &contentObject->transform());
    Ref<DebugSceneManagement> self(this);
    Ref<Button> button(entry->GetComponentInChildren<Button>(true));
    button->AddListener([self, x] { self->ItemLoadScene(x); });
    Ref<Text> label(entry->GetComponentInChildren<Text>(true));
    label->text = "Level " + std::to_string(x + 1);
    debugController->AddList(*entry);
  }
  debugController->OpenDebug();
}

void DebugSceneManagement::ItemLoadScene(int a) {
  // An index the build does not have names no level: the load would stop the game, so nothing
  // loads and the level count stays as it was.
  if (a < 0 || a >= World::Current().sceneCount()) return;
  SceneManager::LoadScene(a);
  UIManager::Instance->currentLevel = a;
}

void DebugSceneManagement::Reflect(TypeBuilder<DebugSceneManagement>& t) {
  t.Field("buttonPrefab", &DebugSceneManagement::buttonPrefab);
  t.Field("contentObject", &DebugSceneManagement::contentObject);
  t.Field("debugController", &DebugSceneManagement::debugController).State();
  t.Field("startPos", &DebugSceneManagement::startPos).State();
  t.Field("endPos", &DebugSceneManagement::endPos).State();
  t.Method("Clicked", &DebugSceneManagement::Clicked);
  t.Method("ItemLoadScene", &DebugSceneManagement::ItemLoadScene);
}

}  // namespace evac
