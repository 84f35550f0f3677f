// Selectable: the interactive part shared by buttons and sliders: the interactable flag and the
// colour tint of its target graphic per state (normal, highlighted while hovered, pressed while
// held over it, disabled). The tint goes to Graphic::tint, so tweens of the colour still work.
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace evac {

template <class T>
class TypeBuilder;
class Graphic;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  Ref<Graphic> targetGraphic;                  // default: the Graphic on this object
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const noexcept { return interactable_; }
  void SetInteractable(bool value);
  // Interactable and live.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  State state() const;

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerEnter(const PointerEventData& event) override;
  void OnPointerExit(const PointerEventData& event) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Selectable>& t);

 protected:
  Selectable() = default;
  void ApplyTint();

 private:
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

}  // namespace evac
