#pragma once
// Pointer events the EventSystem sends to components. A component takes an event by also deriving
// from its handler interface:
//   class DragOnTouch : public MonoBehaviour, public IDragHandler { void OnDrag(PointerEventData& e) override; };
// Only enabled components on active objects receive events. Which object gets which event: EventSystem.
#include "engine/core/Math.h"
#include "engine/ui/UiKind.h"

namespace cr {

struct PointerEventData {
  int pointerId = 0;            // the touch's fingerId
  Vector2 position{0, 0};       // screen pixels, origin bottom-left
  Vector2 delta{0, 0};          // movement since the previous event of this pointer, pixels
  Vector2 pressPosition{0, 0};  // where the pointer went down
  bool dragging = false;
};

class IPointerDownHandler : public ClassKind<ui::kPointerDownBit> {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler : public ClassKind<ui::kPointerUpBit> {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler : public ClassKind<ui::kPointerClickBit> {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IBeginDragHandler : public ClassKind<ui::kBeginDragBit> {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler : public ClassKind<ui::kDragBit> {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler : public ClassKind<ui::kEndDragBit> {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace cr
