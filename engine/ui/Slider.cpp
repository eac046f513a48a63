/*
 * Holds a number within a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Both setters go through Clamped and then UpdateVisuals. Reads clamp again, so a changed range
 * shows in value() at once, while the rectangles wait for the next UpdateVisuals.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace cr {

float Slider::Clamped(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // std::clamp would hand a NaN back unchanged, so it becomes the lower limit first.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Clamped(value_); }

void Slider::SetValue(float v) {
  const float before = value();
  value_ = Clamped(v);
  UpdateVisuals();
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  return range == 0 ? 0.0f : math::Clamp01((value() - minValue) / range);
}

void Slider::SetNormalizedValue(float t) { SetValue(math::Lerp(minValue, maxValue, math::Clamp01(t))); }

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.get()) {
    // At a quarter of the range a forward fill spans 0 to 0.25 and a reversed one 0.75 to 1; the
    // other axis keeps its anchors.
    fill->anchorMin[axis] = reversed ? 1 - t : 0;
    fill->anchorMax[axis] = reversed ? 1 : t;
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin[axis] = reversed ? 1 - t : t;
    handle->anchorMax[axis] = handle->anchorMin[axis];
  }
}

}  // namespace cr
