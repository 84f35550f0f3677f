// Button: fires its onClick when a press is released over it while interactable. onClick holds
// the calls the scene data binds (by registered method name, with arguments) and the listeners
// code adds with onClick.AddListener. A press that fires also clicks (through the listener).
#pragma once

#include <functional>

#include "engine/reflect/ActionList.h"
#include "engine/ui/Selectable.h"

namespace evac {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ActionList onClick;
  float clickVolume = 0.4f;  // [Limit: 0..1] of the click a press makes; 0 = silent

  void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
  // Fires onClick when interactable and live; returns whether it fired.
  bool Press();

  void OnPointerClick(const PointerEventData& event) override;

  static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace evac
