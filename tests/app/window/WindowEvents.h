#pragma once
// Events put into SDL's queue as the window would receive them, for the window's tests.
#include <SDL.h>

namespace cr::test {

inline void PushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

inline void PushWindowEvent(Uint8 windowEvent) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

// A left-button press, a move with the button held, or a release, at window pixel (x, y).
inline void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

}  // namespace cr::test
