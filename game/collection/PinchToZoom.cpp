/*
 * Turns the change in distance between two touches into a scale change, then moves the rectangle
 * to suit. The order matters: the scale is set first, the lean toward the pointer follows, and the
 * pan comes last, because its clamp uses the new scale and bounds the sum of both moves.
 */
#include "game/collection/PinchToZoom.h"

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace cr {
namespace {

float ClampBoth(float v, float bound) {
  if (v < -bound) return -bound;
  if (v > bound) return bound;
  return v;
}

}  // namespace

void PinchToZoom::FixedUpdate() {
  RectTransform* target = _zoomTargetRt.get();
  if (!target || !target->gameObject().activeInHierarchy()) return;
  if (Input::touchCount() == 2) {
    ZoomAndPan();
  } else {
    _isZooming = false;
  }
}

Vector2 PinchToZoom::Normalize(Vector2 position) {
  const float hw = static_cast<float>(Screen::width) / 2;
  const float hh = static_cast<float>(Screen::height) / 2;
  return {(position.x - hw) / hw, (position.y - hh) / hh};
}

void PinchToZoom::ZoomAndPan() {
  RectTransform& target = *_zoomTargetRt;
  _isZooming = true;
  const Touch& t0 = Input::GetTouch(0);
  const Touch& t1 = Input::GetTouch(1);
  const Vector2 p0 = t0.position, p1 = t1.position;
  const Vector2 d0 = t0.deltaPosition, d1 = t1.deltaPosition;
  const float cur = glm::distance(Normalize(p0), Normalize(p1));
  // The earlier distance is rebuilt from the touch deltas, so nothing has to be remembered between
  // steps.
  const float prev = glm::distance(Normalize(p0 - d0), Normalize(p1 - d1));

  Transform& t = target.transform();
  const float s = t.localScale().x;
  // Multiplying by the current scale keeps the zoom proportional: at scale 1.5 a distance change
  // of 0.1 adds 0.8 * 0.1 * 1.5 = 0.12, giving 1.62.
  const float delta = _ZOOM_SPEED * (cur - prev) * s;
  const float raw = s + delta;
  float c = raw < _ZOOM_OUT_MAX ? _ZOOM_OUT_MAX : raw;
  c = c > _ZOOM_IN_MAX ? _ZOOM_IN_MAX : c;
  t.SetLocalScale({c, c, c});

  // Toward the pointer, only while the scale really changes.
  const float applied = raw < _ZOOM_OUT_MAX || raw > _ZOOM_IN_MAX ? 0 : delta;
  const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  const Vector2 centre{w / 2, h / 2};
  Vector2 a = target.anchoredPosition();
  a = a - applied * (Input::mousePosition() - centre - a) / c;
  target.SetAnchoredPosition(a);

  // Pan within what the scale adds around the screen.
  Vector2 pos = target.anchoredPosition() + (d0 + d1) / 2.0f;
  // At width 1000 and scale 1.5 the limit is (1500 - 1000) / 2 = 250 to either side.
  pos.x = ClampBoth(pos.x, (c * w - w) / 2);
  pos.y = ClampBoth(pos.y, (c * h - h) / 2);
  target.SetAnchoredPosition(pos);
}

}  // namespace cr
