#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <type_traits>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/FrameModules.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiKind.h"
#include "engine/ui/UiWalk.h"

namespace cr {

namespace {

struct Pointer {
  PointerEventData data;
  Ref<GameObject> press;  // took OnPointerDown (or, lacking one, the click handler)
  Ref<GameObject> drag;   // nearest drag handler of the pressed element
  bool eligibleForClick = false;
  bool dragging = false;
  bool lifted = false;  // released this frame; forgotten at the next ProcessFrame
};

std::map<int, Pointer>& Pointers() {
  static std::map<int, Pointer> pointers;
  return pointers;
}

template <typename I>
bool HasHandler(const GameObject& go) {
  if (!go.activeInHierarchy()) return false;
  // On an active object, active-and-enabled is enabled and not being destroyed.
  for (const auto& c : go.components())
    if ((c->kinds() & ui::KindOf<I>()) && c->isActiveAndEnabled()) return true;
  return false;
}

// The object itself or its nearest ancestor with an enabled handler of kind I.
template <typename I>
GameObject* NearestHandler(GameObject* go) {
  for (GameObject* g = go; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
    if (HasHandler<I>(*g)) return g;
  return nullptr;
}

// Sends an event to every enabled handler of kind I on the object, each under the engine's safety net.
template <typename I, typename F>
void Send(const Ref<GameObject>& target, const char* event, F&& call) {
  GameObject* go = target.get();
  if (!go || !go->activeInHierarchy()) return;
  for (Component* c : go->GetComponents<Component>()) {
    I* handler = (c->kinds() & ui::KindOf<I>()) ? dynamic_cast<I*>(c) : nullptr;
    if (!handler || !c->enabled() || !go->activeInHierarchy()) continue;
    Engine::Guard(*c, event, [&] { call(*handler); });
  }
}

// What the hit walk needs of an object's components, in one pass over them: its first canvas and
// RectTransform (as GetComponent gives them), whether its canvas groups let presses through (and
// whether one of them ignores its parents'), whether it has a graphic at all and whether a mask
// clips its children.
struct ObjectParts {
  const Canvas* canvas = nullptr;
  const RectTransform* rect = nullptr;
  bool groupsLetThrough = true;
  bool groupsStopHere = false;
  bool graphics = false;
  bool masks = false;
};

ObjectParts PartsOf(const GameObject& go) {
  ObjectParts parts;
  bool canvasFound = false, rectFound = false, groups = false;
  for (const auto& c : go.components()) {
    const std::uint16_t kinds = c->kinds();
    if (!kinds) continue;
    // The first of a kind; one that is not active-and-enabled may be under destruction, which only
    // the engine's look-up can tell.
    if ((kinds & ui::kCanvas) && !canvasFound) {
      canvasFound = true;
      parts.canvas = c->isActiveAndEnabled() ? static_cast<const Canvas*>(c.get()) : go.GetComponent<Canvas>();
    }
    if ((kinds & ui::kRectTransform) && !rectFound) {
      rectFound = true;
      parts.rect =
          c->isActiveAndEnabled() ? static_cast<const RectTransform*>(c.get()) : go.GetComponent<RectTransform>();
    }
    groups = groups || (kinds & ui::kCanvasGroup);
    parts.graphics = parts.graphics || (kinds & ui::kGraphic);
    parts.masks = parts.masks || ((kinds & ui::kRectMask) && c->isActiveAndEnabled());
  }
  if (groups) parts.groupsLetThrough = ui::GroupsOnLetPressesThrough(go, parts.groupsStopHere);
  return parts;
}

// The UI from the top down (the reverse of the drawing order, UiGraphics), handing each graphic that
// a press at `pos` lands on to `take` until it returns true. Each object's frame comes from its
// parent's by the steps ScreenRectOf takes from the root canvas down, and whether its canvas groups
// let presses through from its own groups and its parent's answer, as CanvasGroup::BlocksRaycasts
// combines them. A press outside a masking object's rectangle lands on nothing below it.
template <typename Take>
class HitWalk {
 public:
  HitWalk(Vector2 pos, Take& take) : pos_(pos), take_(take) {}

  void Run() {
    // Main thread only, and the walk runs no game code: one buffer serves every walk.
    static std::vector<Canvas*> roots;
    ui::ShownRootCanvases(roots);
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
      const Canvas& canvas = **it;
      scale_ = canvas.scaleFactor();
      const GameObject& go = canvas.gameObject();
      if (Branch(go, ui::CanvasFrame(canvas), CanvasGroup::BlocksRaycasts(go), true, PartsOf(go).masks)) return;
    }
  }

 private:
  // `go` is shown (as UiGraphics's walk goes into it); true once `take` is satisfied.
  bool Branch(const GameObject& go, const ui::Frame& frame, bool blocks, bool graphics, bool masks) {
    const std::vector<Transform*>& children = go.transform().children();
    const bool hidden = masks && !ui::ScreenRectOf(frame, scale_).Contains(pos_);
    for (auto it = children.rbegin(); it != children.rend() && !hidden; ++it) {
      const GameObject& child = (*it)->gameObject();
      if (!child.activeInHierarchy()) continue;
      const ObjectParts parts = PartsOf(child);
      // A switched-off canvas hides its branch.
      if (parts.canvas && !parts.canvas->enabled()) continue;
      if (Branch(child, ui::ChildFrame(frame, child, parts.rect),
                 parts.groupsLetThrough && (parts.groupsStopHere || blocks), parts.graphics, parts.masks))
        return true;
    }
    if (!graphics) return false;
    const auto& components = go.components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
      Component& c = **it;
      if (!(c.kinds() & ui::kGraphic) || !c.isActiveAndEnabled()) continue;
      Graphic& g = static_cast<Graphic&>(c);
      if (g.raycastTarget && ui::ScreenRectOf(frame, scale_).Contains(pos_) && blocks && take_(g)) return true;
    }
    return false;
  }

  Vector2 pos_;
  Take& take_;
  float scale_ = 1;
};

template <typename Take>
void WalkHits(Vector2 pos, Take&& take) {
  HitWalk<std::remove_reference_t<Take>>(pos, take).Run();
}

// The first of RaycastAll's hits, found without looking below it.
GameObject* TopHit(Vector2 pos) {
  GameObject* top = nullptr;
  WalkHits(pos, [&](Graphic& g) {
    top = &g.gameObject();
    return true;
  });
  return top;
}

void PressTouch(const Touch& t) {
  Pointer& p = Pointers()[t.fingerId];
  p = Pointer{};
  p.data.pointerId = t.fingerId;
  p.data.position = p.data.pressPosition = t.position;
  GameObject* hit = TopHit(t.position);
  GameObject* down = NearestHandler<IPointerDownHandler>(hit);
  p.press = down ? down : NearestHandler<IPointerClickHandler>(hit);
  p.drag = NearestHandler<IDragHandler>(hit);
  p.eligibleForClick = p.press.alive();
  if (down) {
    PointerEventData e = p.data;
    Send<IPointerDownHandler>(Ref<GameObject>(down), "OnPointerDown",
                              [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  }
}

void Move(Pointer& p, Vector2 pos) {
  p.data.delta = pos - p.data.position;
  p.data.position = pos;
  if (!p.drag) return;
  if (!p.dragging) {
    const Vector2 d = pos - p.data.pressPosition;
    if (d.x * d.x + d.y * d.y < EventSystem::pixelDragThreshold * EventSystem::pixelDragThreshold) return;
    p.dragging = p.data.dragging = true;
    PointerEventData e = p.data;
    Send<IBeginDragHandler>(p.drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    // Dragging something other than what was pressed (a list under its buttons) cancels the press.
    if (p.press && p.press.get() != p.drag.get()) {
      Send<IPointerUpHandler>(p.press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      p.press.Reset();
      p.eligibleForClick = false;
    }
  }
  if (p.dragging && (p.data.delta.x != 0 || p.data.delta.y != 0)) {
    PointerEventData e = p.data;
    Send<IDragHandler>(p.drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

void Release(Pointer& p, Vector2 pos, bool click) {
  if (pos != p.data.position) Move(p, pos);
  p.data.delta = Vector2(0, 0);
  PointerEventData e = p.data;
  if (p.press) {
    GameObject* clickTarget = NearestHandler<IPointerClickHandler>(TopHit(pos));
    const Ref<GameObject> pressed = p.press;
    Send<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (click && p.eligibleForClick && pressed.get() == clickTarget)
      Send<IPointerClickHandler>(pressed, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (p.dragging) {
    p.data.dragging = e.dragging = false;
    Send<IEndDragHandler>(p.drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  }
  p.press.Reset();
  p.drag.Reset();
  p.dragging = false;
  p.eligibleForClick = false;
  p.lifted = true;
}

}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPos) {
  std::vector<Graphic*> hits;
  WalkHits(screenPos, [&](Graphic& g) {
    hits.push_back(&g);
    return false;
  });
  return hits;
}

bool EventSystem::IsPointerOverUI(int fingerId) {
  auto it = Pointers().find(fingerId);
  return it != Pointers().end() && TopHit(it->second.data.position) != nullptr;
}

bool EventSystem::IsPointerOverUI(Vector2 screenPos) { return TopHit(screenPos) != nullptr; }

GameObject* EventSystem::PressedObject(int fingerId) {
  auto it = Pointers().find(fingerId);
  return it == Pointers().end() ? nullptr : it->second.press.get();
}

void EventSystem::ProcessFrame() {
  std::map<int, Pointer>& pointers = Pointers();
  std::erase_if(pointers, [](const auto& kv) { return kv.second.lifted; });
  GridLayoutGroup::LayoutAll();

  // Only Input::BeginFrame changes the frame's touches, so handlers cannot change them under this walk.
  const std::vector<Touch>& touches = Input::touches();
  // Fingers that vanished without an end (input was reset) are cancelled.
  for (auto& [id, p] : pointers) {
    // A named copy: clang 14 (the fuzzer build) cannot capture a structured binding.
    const auto finger = id;
    const bool present =
        std::any_of(touches.begin(), touches.end(), [finger](const Touch& t) { return t.fingerId == finger; });
    if (!present) Release(p, p.data.position, false);
  }
  for (const Touch& t : touches) {
    auto it = pointers.find(t.fingerId);
    const bool known = it != pointers.end() && !it->second.lifted;
    switch (t.phase) {
      case TouchPhase::Began:
        if (known) Release(it->second, it->second.data.position, false);
        PressTouch(t);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (known) Move(it->second, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // A finger whose press was not seen (down before a reset) has nothing to release.
        if (known) Release(it->second, t.position, t.phase == TouchPhase::Ended);
        break;
    }
  }
}

void EventSystem::Reset() { Pointers().clear(); }

namespace {
constexpr FrameModule kUiEvents{
    .name = "ui events", .reset = &EventSystem::Reset, .beforeUpdate = &EventSystem::ProcessFrame};
}  // namespace

void EventSystem::Install() { RegisterFrameModule(kUiEvents); }

// Defined here rather than with the graphic, which knows nothing of the event system: a program
// that makes a graphic links this file with it.
const FrameModule* Graphic::FrameModuleNeeded() const { return &kUiEvents; }

}  // namespace cr
