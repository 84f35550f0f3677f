// The draggable debug button: a press that ends where it began opens the debug level menu
// with one entry per scene of the build ("Level 1" loads build index 0). A press after the
// button was dragged 15 screen pixels or more away opens nothing, so moving the button out
// of the way never jumps to another level by accident.
//
// List this component before the Button on the same object: the first press handler takes the
// press, and the start position must be read at pointer down; the Button still gets the click.
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace evac {

template <class T>
class TypeBuilder;
class DebugController;
class GameObject;

class DebugSceneManagement : public Behaviour, public IPointerDownHandler, public IDragHandler {
 public:
  // [Units: screen pixels] a press counts as a click only while the button moved less than this
  static constexpr float kClickSlop = 15.0f;

  TemplateRef buttonPrefab;            // one menu entry: a Button with a Text label below it
  Ref<GameObject> contentObject;       // where entries are placed
  Ref<DebugController> debugController;  // found among the button's parents on its first frame
  Vector2 startPos;                    // [Units: screen pixels] button position at pointer down
  Vector2 endPos;                      // [Units: screen pixels] at the last drag step or the click

  void Start() override;

  void OnPointerDown(const PointerEventData& event) override;
  // Keeps the button under the pointer (it moves by the pointer's travel since the press), then
  // records where it is.
  void OnDrag(const PointerEventData& event) override;
  // The debug button's click action.
  void Clicked();
  // An entry's click: plays build index `a` without touching the saved progress.
  void ItemLoadScene(int a);

  static void Reflect(TypeBuilder<DebugSceneManagement>& t);

 private:
  Vector2 ButtonPosition() const;
};

}  // namespace evac
