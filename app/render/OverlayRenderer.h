#pragma once
// What is drawn over the game's own UI: the screens of the outside services (a full-screen ad with
// its countdown and close button) and the window's own notices (paused). Owned by the frame
// renderer; main thread only.
#include <string>

#include <SDL.h>

#include "engine/Math.h"

namespace cr {

class TextCache;

class OverlayRenderer {
 public:
  OverlayRenderer(SDL_Renderer* renderer, TextCache& text);

  void Draw(int width, int height);

  // The window's pause notice ("Paused", how to go on), drawn over everything while set.
  void SetPausedNotice(bool shown) { paused_ = shown; }
  bool pausedNotice() const { return paused_; }

  // Drawing helpers, in screen pixels with the origin at the top-left.
  void Fill(SDL_FRect r, Color c);
  // Text centred on (cx, cy), `pixels` high per line.
  void Label(const std::string& text, float cx, float cy, int pixels, Color c, bool bold = false);

 private:
  void DrawPaused(int width, int height);

  SDL_Renderer* renderer_;
  TextCache& text_;
  bool paused_ = false;
};

}  // namespace cr
