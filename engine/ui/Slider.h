// Slider: a value between minValue and maxValue shown by a fill rect (its anchors span the
// filled part) and an optional handle, and settable by pressing or dragging along it when
// interactable. Health and progress bars use it with interactable off.
#pragma once

#include <functional>
#include <vector>

#include "engine/reflect/ActionList.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

namespace evac {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <class E>
struct EnumNames;
template <>
struct EnumNames<SliderDirection> {
  static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Slider : public Selectable, public IDragHandler {
 public:
  Slider() = default;

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;
  // Persistent calls from data (fixed arguments); code listens with AddListener.
  ActionList onValueChanged;

  float minValue() const noexcept { return minValue_; }
  float maxValue() const noexcept { return maxValue_; }
  float value() const noexcept { return value_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  // Clamped to [min, max] (rounded when wholeNumbers); listeners hear a real change only.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float v);
  void AddListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }

  void OnPointerDown(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void Awake() override;

  static void Reflect(TypeBuilder<Slider>& t);

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screenPoint);

  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
  bool awake_ = false;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace evac
