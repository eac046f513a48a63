#pragma once
// Cheap type tests for the UI's own walks (pointer hits, the draw list, rectangles, canvas groups).
// What a component is for the UI (a canvas, a rectangle, a canvas group, a graphic, a pointer
// handler) follows from its class alone, so it is worked out once per class with dynamic_cast and
// kept in a small table: asking again costs a look-up there instead of a walk of the class tree.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace cr {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class IPointerDownHandler;
class IPointerUpHandler;
class IPointerClickHandler;
class IBeginDragHandler;
class IDragHandler;
class IEndDragHandler;

namespace ui {

enum Kind : std::uint16_t {
  kCanvas = 1 << 0,
  kRectTransform = 1 << 1,
  kCanvasGroup = 1 << 2,
  kGraphic = 1 << 3,
  kPointerDown = 1 << 4,
  kPointerUp = 1 << 5,
  kPointerClick = 1 << 6,
  kBeginDrag = 1 << 7,
  kDrag = 1 << 8,
  kEndDrag = 1 << 9,
};

namespace detail {
// The table of classes seen so far: open addressing on the address of the class's type_info (should
// one class ever have two type_info objects, it just takes two slots with the same answer). Main
// thread only, like the canvas and grid registries.
struct KindSlot {
  const std::type_info* type;
  std::uint16_t kinds;
};
inline constexpr int kKindSlotBits = 9;
inline constexpr std::size_t kKindSlots = std::size_t{1} << kKindSlotBits;
extern KindSlot kindSlots[kKindSlots];
inline std::size_t KindSlotOf(const std::type_info* type) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >>
                                  (64 - kKindSlotBits));
}
// Probes on from `slot`, and works the kinds out (and keeps them) for a class not seen yet.
std::uint16_t KindsOfFrom(const Component& c, std::size_t slot);
}  // namespace detail

// The kinds the component's class has (a bit for each UI base it derives from).
inline std::uint16_t KindsOf(const Component& c) {
  const std::type_info* type = &typeid(c);
  const std::size_t slot = detail::KindSlotOf(type);
  if (detail::kindSlots[slot].type == type) return detail::kindSlots[slot].kinds;
  return detail::KindsOfFrom(c, slot);
}

template <typename T>
constexpr std::uint16_t KindOf() = delete;
template <>
constexpr std::uint16_t KindOf<Canvas>() { return kCanvas; }
template <>
constexpr std::uint16_t KindOf<RectTransform>() { return kRectTransform; }
template <>
constexpr std::uint16_t KindOf<CanvasGroup>() { return kCanvasGroup; }
template <>
constexpr std::uint16_t KindOf<Graphic>() { return kGraphic; }
template <>
constexpr std::uint16_t KindOf<IPointerDownHandler>() { return kPointerDown; }
template <>
constexpr std::uint16_t KindOf<IPointerUpHandler>() { return kPointerUp; }
template <>
constexpr std::uint16_t KindOf<IPointerClickHandler>() { return kPointerClick; }
template <>
constexpr std::uint16_t KindOf<IBeginDragHandler>() { return kBeginDrag; }
template <>
constexpr std::uint16_t KindOf<IDragHandler>() { return kDrag; }
template <>
constexpr std::uint16_t KindOf<IEndDragHandler>() { return kEndDrag; }

// What go.GetComponent<T>() gives, for T one of Canvas, RectTransform, CanvasGroup, Graphic (each
// derives from Component alone, so the kind bit makes the static_cast safe).
template <typename T>
T* First(const GameObject& go) {
  for (const auto& c : go.components()) {
    if (!(KindsOf(*c) & KindOf<T>())) continue;
    // An active, enabled component is surely not being destroyed; otherwise the engine's own
    // look-up decides (it skips components whose destruction is under way).
    if (c->isActiveAndEnabled()) return static_cast<T*>(c.get());
    return go.GetComponent<T>();
  }
  return nullptr;
}

}  // namespace ui
}  // namespace cr
