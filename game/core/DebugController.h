// The debug level menu as a whole: switches between the small debug button and the menu
// panel, and owns the entries the button creates, so a scene load or the close button can
// throw them away. Parent of the button (DebugSceneManagement) and the panel (DebugMenu).
// The button shows only when the world has its developer tools on (evac --debug).
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class DebugMenu;
class DebugSceneManagement;
class GameObject;

class DebugController : public Behaviour {
 public:
  Ref<DebugSceneManagement> debugScene;  // the debug button
  Ref<DebugMenu> debugMenu;              // the menu panel
  std::vector<Ref<GameObject>> items;    // the entries created for the menu

  void Start() override;

  // Shows the menu in place of the debug button.
  void OpenDebug();
  // Shows the debug button again (with the developer tools on), hides the menu and destroys
  // every entry under its content.
  void CloseDebug();
  void AddList(GameObject& item);
  // Destroys the recorded entries; the list keeps its (now empty) handles.
  void ClearList();

  static void Reflect(TypeBuilder<DebugController>& t);
};

}  // namespace evac
