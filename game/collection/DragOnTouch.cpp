/*
 * Turns each drag event into a clamped step of the picture's local position. The position is read
 * back from the transform on every event, so no drag state is kept here.
 */
#include "game/collection/DragOnTouch.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace cr {
namespace {

// U+FFFD, U+5DE1, U+FFFD, U+FFFD.
constexpr const char* kDragLogText = "\xEF\xBF\xBD\xE5\xB7\xA1\xEF\xBF\xBD\xEF\xBF\xBD";

float Clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

}  // namespace

void DragOnTouch::OnDrag(PointerEventData& eventData) {
  Transform* t = ImagePosition.get();
  if (!t || !t->gameObject().activeInHierarchy()) return;
  Debug::Log(kDragLogText);
  // A delta of 10 in a frame of 0.02 s gives 10 * 0.02 * 30 = 6 local units.
  const float dx = eventData.delta.x * Time::deltaTime * kGain;
  const float dy = eventData.delta.y * Time::deltaTime * kGain;
  Debug::Log(std::to_string(dx));
  Debug::Log(std::to_string(dy));
  Vector3 p = t->localPosition() + Vector3(dx, dy, 0);
  p.x = Clamp(p.x, min, max);
  p.y = Clamp(p.y, min, max);
  t->SetLocalPosition(p);
}

}  // namespace cr
