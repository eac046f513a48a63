#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace cr {

namespace {

// One press of one finger, from down to up. A finger pressed again before its last press was
// reported gets a second record that waits until the first is gone.
struct Press {
  int id = 0;
  Vector2 position{0, 0};  // raw, latest
  Vector2 reported{0, 0};  // position shown in the last frame's touch
  bool up = false;         // raw: released (or canceled)
  bool canceled = false;
  bool shown = false;     // has appeared in a frame's touches (Began reported)
  bool finished = false;  // Ended/Canceled reported; dropped at the next frame
  std::uint64_t serial = 0;
};

struct InputState {
  std::vector<Press> presses;
  std::vector<Touch> touches;
  std::uint64_t nextSerial = 1;
  std::uint64_t mouseSerial = 0;  // press that drives the mouse, 0 when none
  Vector2 mousePosition{0, 0};
  bool mouseHeld = false, mouseDown = false, mouseUp = false;
};

InputState& Fingers() {
  static InputState s;
  return s;
}

// Latest press of `id` that has not been released in the raw state.
Press* OpenPress(int id) {
  auto& p = Fingers().presses;
  for (auto it = p.rbegin(); it != p.rend(); ++it)
    if (it->id == id && !it->up) return &*it;
  return nullptr;
}

}  // namespace

void Input::PointerDown(int id, Vector2 screenPos) {
  if (Press* open = OpenPress(id)) {  // a repeated down without an up is a move
    open->position = screenPos;
    return;
  }
  Press p;
  p.id = id;
  p.position = p.reported = screenPos;
  p.serial = Fingers().nextSerial++;
  Fingers().presses.push_back(p);
}

void Input::PointerMove(int id, Vector2 screenPos) {
  if (Press* open = OpenPress(id)) open->position = screenPos;
}

void Input::PointerUp(int id, Vector2 screenPos) {
  if (Press* open = OpenPress(id)) {
    open->position = screenPos;
    open->up = true;
  }
}

void Input::Cancel(int id) {
  if (Press* open = OpenPress(id)) {
    open->up = true;
    open->canceled = true;
  }
}

bool Input::IsPointerDown(int id) { return OpenPress(id) != nullptr; }

void Input::BeginFrame() {
  InputState& s = Fingers();
  std::erase_if(s.presses, [](const Press& p) { return p.finished; });
  s.touches.clear();
  s.mouseDown = s.mouseUp = false;
  for (std::size_t i = 0; i < s.presses.size(); ++i) {
    Press& p = s.presses[i];
    bool waiting = false;  // an older press of the same finger is still on show
    for (std::size_t j = 0; j < i && !waiting; ++j) waiting = s.presses[j].id == p.id;
    if (waiting) continue;
    Touch t;
    t.fingerId = p.id;
    if (!p.shown) {
      // A press that began and ended between two frames still shows Began first, Ended next.
      p.shown = true;
      t.phase = TouchPhase::Began;
      t.position = p.position;
      t.deltaPosition = Vector2(0, 0);
    } else {
      t.position = p.position;
      t.deltaPosition = p.position - p.reported;
      if (p.up) {
        t.phase = p.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        p.finished = true;
      } else {
        t.phase = t.deltaPosition != Vector2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary;
      }
    }
    p.reported = p.position;
    s.touches.push_back(t);

    if (s.mouseSerial == 0 && t.phase == TouchPhase::Began) {
      s.mouseSerial = p.serial;
      s.mouseDown = true;
      s.mouseHeld = true;
    }
    if (s.mouseSerial == p.serial) {
      s.mousePosition = t.position;
      if (p.finished) {
        s.mouseUp = true;
        s.mouseHeld = false;
        s.mouseSerial = 0;
      }
    }
  }
}

void Input::Reset() {
  Fingers() = InputState{};
  Screen::Reset();
}

int Input::touchCount() { return static_cast<int>(Fingers().touches.size()); }

const Touch& Input::GetTouch(int index) {
  const auto& t = Fingers().touches;
  if (index < 0 || index >= static_cast<int>(t.size()))
    throw std::out_of_range("no touch " + std::to_string(index) + " (there are " + std::to_string(t.size()) + ")");
  return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return Fingers().touches; }

Vector2 Input::mousePosition() { return Fingers().mousePosition; }
bool Input::GetMouseButton(int button) { return button == 0 && Fingers().mouseHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && Fingers().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && Fingers().mouseUp; }

}  // namespace cr
