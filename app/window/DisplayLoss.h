#pragma once
// When the window's display goes away under the game (the X server dies, the Wayland compositor
// quits). Xlib meets a lost connection inside whatever call it is making and, left alone, calls
// exit() in the middle of a frame: the exit handlers then free the engine's lists while the frame
// still walks them. Instead the game ends here on purpose: the log says "the display went away",
// the front-end's last words run (the pending saves tried once more, the store closed, the log
// flushed), and the process ends at once with kExitCode, running no destructor at all.
//
// Wayland reports the loss more gently: SDL sends a quit event. Lost() tells that quit apart from
// the player closing the window; the window then ends in its usual order, with kExitCode.
// Main thread only; the desktop's front-end only.
#include <functional>

struct SDL_Window;

namespace cr {

class DisplayLoss {
 public:
  static constexpr int kExitCode = 3;
  static constexpr const char* kLogLine = "the display went away";

  // After the video layer is up: installs the handler for the driver it uses ("x11": Xlib's I/O
  // error handler). `lastWords` runs inside that handler, before the process ends.
  static void Watch(std::function<void()> lastWords);
  // The handler is taken down again (the window closed in order).
  static void Unwatch();
  // Whether the display connection of `window` has failed (Wayland).
  static bool Lost(SDL_Window* window);
};

}  // namespace cr
