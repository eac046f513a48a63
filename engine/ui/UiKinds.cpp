/*
 * Works out which UI bases a component's class has and remembers the answer per class in a fixed
 * table. KindsOf tries the first slot inline and comes to KindsOfFrom only when that slot is empty
 * or holds another class.
 */
#include "engine/ui/UiKinds.h"

#include <cstddef>
#include <typeinfo>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace cr::ui {

namespace detail {
KindSlot kindSlots[kKindSlots];
}  // namespace detail

namespace {

// At most 384 of the 512 slots are filled, so a probe for an unknown class always meets an empty
// one and the loop in KindsOfFrom ends.
constexpr std::size_t kKindSlotsUsed = detail::kKindSlots * 3 / 4;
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

std::uint16_t detail::KindsOfFrom(const Component& c, std::size_t i) {
  const std::type_info* type = &typeid(c);
  for (;; i = (i + 1) % kKindSlots) {
    const KindSlot& s = kindSlots[i];
    if (s.type == type) return s.kinds;
    if (!s.type) break;
  }
  // Here i is the empty slot where the probe stopped, so a later probe for this class finds the
  // entry. Once the limit is reached, the answer is still right but costs the casts on each call.
  const std::uint16_t kinds = WorkOutKinds(c);
  if (kindSlotsFilled < kKindSlotsUsed) {
    kindSlots[i] = {type, kinds};
    ++kindSlotsFilled;
  }
  return kinds;
}

}  // namespace cr::ui
