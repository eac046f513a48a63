#pragma once
// What a component is for the UI's own walks (pointer hits, the draw list, rectangles, canvas
// groups): a canvas, a rectangle, a canvas group, a graphic, a pointer handler, a mask. Each of those base
// classes derives from ClassKind<its bit>, so a component's kinds follow from its class when it is
// declared (Component::kinds()), and a walk tests a bit instead of a dynamic_cast.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace cr::ui {

enum KindBit : unsigned {
  kCanvasBit,
  kRectTransformBit,
  kCanvasGroupBit,
  kGraphicBit,
  kPointerDownBit,
  kPointerUpBit,
  kPointerClickBit,
  kBeginDragBit,
  kDragBit,
  kEndDragBit,
  kRectMaskBit,
};

enum Kind : std::uint16_t {
  kCanvas = 1 << kCanvasBit,
  kRectTransform = 1 << kRectTransformBit,
  kCanvasGroup = 1 << kCanvasGroupBit,
  kGraphic = 1 << kGraphicBit,
  kPointerDown = 1 << kPointerDownBit,
  kPointerUp = 1 << kPointerUpBit,
  kPointerClick = 1 << kPointerClickBit,
  kBeginDrag = 1 << kBeginDragBit,
  kDrag = 1 << kDragBit,
  kEndDrag = 1 << kEndDragBit,
  kRectMask = 1 << kRectMaskBit,
};

// The kinds of one of the UI's base classes (T complete).
template <typename T>
constexpr std::uint16_t KindOf() {
  return ::cr::detail::ClassKindsOf<T>(std::make_index_sequence<16>{});
}

// What go.GetComponent<T>() gives, for T one of Canvas, RectTransform, CanvasGroup, Graphic (each
// derives from Component alone, so the kind bit makes the static_cast safe).
template <typename T>
T* First(const GameObject& go) {
  constexpr std::uint16_t kind = KindOf<T>();
  for (const auto& c : go.components()) {
    if (!(c->kinds() & kind)) continue;
    // An active, enabled component is surely not being destroyed; otherwise the engine's own
    // look-up decides (it skips components whose destruction is under way).
    if (c->isActiveAndEnabled()) return static_cast<T*>(c.get());
    return go.GetComponent<T>();
  }
  return nullptr;
}

}  // namespace cr::ui
