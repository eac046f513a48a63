#include "engine/ui/UiKinds.h"

#include <cstddef>
#include <typeinfo>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace cr::ui {

namespace {

struct KindSlot {
  const std::type_info* type;
  std::uint16_t kinds;
};

// Open addressing on the address of the class's type_info. Should one class ever have two
// type_info objects, it just takes two slots with the same answer. Main thread only, like the
// canvas and grid registries.
constexpr int kKindSlotBits = 9;
constexpr std::size_t kKindSlots = std::size_t{1} << kKindSlotBits;
constexpr std::size_t kKindSlotsUsed = kKindSlots * 3 / 4;
KindSlot kindSlots[kKindSlots];
std::size_t kindSlotsFilled = 0;

std::uint16_t WorkOutKinds(const Component& c) {
  std::uint16_t k = 0;
  if (dynamic_cast<const Canvas*>(&c)) k |= kCanvas;
  if (dynamic_cast<const RectTransform*>(&c)) k |= kRectTransform;
  if (dynamic_cast<const CanvasGroup*>(&c)) k |= kCanvasGroup;
  if (dynamic_cast<const Graphic*>(&c)) k |= kGraphic;
  if (dynamic_cast<const IPointerDownHandler*>(&c)) k |= kPointerDown;
  if (dynamic_cast<const IPointerUpHandler*>(&c)) k |= kPointerUp;
  if (dynamic_cast<const IPointerClickHandler*>(&c)) k |= kPointerClick;
  if (dynamic_cast<const IBeginDragHandler*>(&c)) k |= kBeginDrag;
  if (dynamic_cast<const IDragHandler*>(&c)) k |= kDrag;
  if (dynamic_cast<const IEndDragHandler*>(&c)) k |= kEndDrag;
  return k;
}

}  // namespace

std::uint16_t KindsOf(const Component& c) {
  const std::type_info* type = &typeid(c);
  std::size_t i = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >>
                                          (64 - kKindSlotBits));
  for (;; i = (i + 1) % kKindSlots) {
    const KindSlot& s = kindSlots[i];
    if (s.type == type) return s.kinds;
    if (!s.type) break;
  }
  const std::uint16_t kinds = WorkOutKinds(c);
  if (kindSlotsFilled < kKindSlotsUsed) {
    kindSlots[i] = {type, kinds};
    ++kindSlotsFilled;
  }
  return kinds;
}

}  // namespace cr::ui
