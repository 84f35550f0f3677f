#include "game/core/DebugController.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/DebugMenu.h"
#include "game/core/DebugSceneManagement.h"

namespace evac {
namespace {

// The menu's second child's first child: where the entries live.
Transform& MenuContent(DebugMenu& menu) {
  Transform* view = menu.transform().GetChild(1);
  if (!view) throw MissingReference("debug menu has no second child");
  Transform* content = view->GetChild(0);
  if (!content) throw MissingReference("debug menu's second child has no child");
  return *content;
}

}  // namespace

void DebugController::Start() {
  items = {};
  // A player's build shows no debug button; evac --debug (and a scenario asking for it) does.
  if (!World::Current().debugTools) debugScene->gameObject().SetActive(false);
}

void DebugController::OpenDebug() {
  debugMenu->gameObject().SetActive(true);
  debugScene->gameObject().SetActive(false);
}

void DebugController::CloseDebug() {
  debugScene->gameObject().SetActive(World::Current().debugTools);
  debugMenu->gameObject().SetActive(false);
  // Destroy is deferred to the end of the frame, so walking the live child list is safe.
  for (Transform* child : MenuContent(*debugMenu).children()) World::Current().Destroy(&child->gameObject());
}

void DebugController::AddList(GameObject& item) { items.emplace_back(item); }

void DebugController::ClearList() {
  // An entry already gone (a scene load closed the menu) has nothing left to destroy.
  for (const Ref<GameObject>& item : items)
    if (GameObject* go = item.Get()) World::Current().Destroy(go);
}

void DebugController::Reflect(TypeBuilder<DebugController>& t) {
  t.Field("debugScene", &DebugController::debugScene);
  t.Field("debugMenu", &DebugController::debugMenu);
  t.Field("items", &DebugController::items).State();
  t.Method("OpenDebug", &DebugController::OpenDebug);
  t.Method("CloseDebug", &DebugController::CloseDebug);
  t.Method("ClearList", &DebugController::ClearList);
}

}  // namespace evac
