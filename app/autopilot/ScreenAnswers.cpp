#include "app/autopilot/ScreenAnswers.h"

#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace cr {
namespace {

constexpr const char* kScreens[] = {"EngindUI", "EndingUITwo"};

GameObject* ShownScreen() {
  for (const char* name : kScreens)
    if (GameObject* go = Engine::Get().Find(name)) return go;
  return nullptr;
}

bool IsSelfOrBelow(const GameObject& hit, const GameObject& target) {
  for (const Transform* t = &hit.transform(); t; t = t->parent())
    if (&t->gameObject() == &target) return true;
  return false;
}

// The centre of `button` when a press there would reach it: shown, on screen, not covered.
bool PressPoint(const GameObject& button, Vector2& at) {
  if (!button.activeInHierarchy()) return false;
  const Rect r = ScreenRectOf(button);
  at = Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(Screen::width) || at.y > static_cast<float>(Screen::height))
    return false;
  const std::vector<Graphic*> hits = EventSystem::RaycastAll(at);
  return !hits.empty() && IsSelfOrBelow(hits.front()->gameObject(), button);
}

GameObject* ChildNamed(GameObject& parent, const char* name) {
  for (Transform* c : parent.transform().children())
    if (c->gameObject().name == name) return &c->gameObject();
  return nullptr;
}

}  // namespace

void ScreenAnswers::Reset() {
  screen_.Reset();
  tappedAt_ = -1;
  answered_ = 0;
}

ScreenAnswers::Step ScreenAnswers::Tick() {
  // An ad over the game takes no touches; the screen is still there when it closes.
  if (Application::isPaused()) return screen_ ? Step::Looking : Step::None;
  const double now = Time::realtimeSinceStartup;

  GameObject* shown = ShownScreen();
  if (!shown) {
    screen_.Reset();
    tappedAt_ = -1;
    return Step::None;
  }
  if (screen_.get() != shown) {
    screen_ = shown;
    seenAt_ = now;
    tappedAt_ = -1;
  }
  if (tappedAt_ >= 0 && now - tappedAt_ < kRetrySeconds) return Step::Waiting;
  if (now - seenAt_ < kLookSeconds) return Step::Looking;

  // The steering finger comes off the screen first, as a hand would before it taps.
  if (Input::IsPointerDown(kFinger)) {
    Input::PointerUp(kFinger, Input::mousePosition());
    return Step::Looking;
  }
  GameObject* button = ChildNamed(*shown, "Continue");
  Vector2 at{0, 0};
  if (!button || !PressPoint(*button, at)) return Step::Looking;
  // Down and up before the next frame: the engine shows the press on one frame, the lift on the next.
  Input::PointerDown(kFinger, at);
  Input::PointerUp(kFinger, at);
  if (tappedAt_ < 0) ++answered_;
  tappedAt_ = now;
  return Step::Tapped;
}

}  // namespace cr
