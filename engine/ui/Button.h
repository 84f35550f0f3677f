// Button: fires its onClick when a press is released over it while interactable. onClick holds
// the calls the scene data binds (by registered method name, with arguments) and the listeners
// code adds with onClick.AddListener.
#pragma once

#include <functional>

#include "engine/reflect/ActionList.h"
#include "engine/ui/Selectable.h"

namespace evac {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ActionList onClick;

  void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
  // Fires onClick when interactable and live; returns whether it fired.
  bool Press();

  void OnPointerClick(const PointerEventData& event) override;

  static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace evac
