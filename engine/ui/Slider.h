#pragma once
// A value between minValue and maxValue, shown by a fill rectangle (and an optional handle) that the
// slider keeps in step: the fill's anchors span from the start edge to the value's place along
// `direction`. The value is always read within the current range (so narrowing the range clamps it);
// `wholeNumbers` rounds it. Sliders in this game are displays: pointers do not move them.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace cr {

class Slider : public Component {
  CR_COMPONENT(Slider)
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Slider() = default;
  Slider(const Slider& other) = default;

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;  // called when SetValue changes the value

  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // Puts the fill and handle where the value says (SetValue does it; call after changing the range).
  void UpdateVisuals();

  static void DeclareFields(Fields<Slider>& f) {
    f("value", &Slider::value_);
    CR_FIELD(f, minValue);
    CR_FIELD(f, maxValue);
    CR_FIELD(f, wholeNumbers);
  }

 private:
  float Clamped(float v) const;
  float value_ = 0;
};

}  // namespace cr
