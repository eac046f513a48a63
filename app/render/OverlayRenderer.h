#pragma once
// What is drawn over the game's own UI: the screens of the outside services and the window's own
// notices, in this order:
//   the banner ad of the simulated ad network while it is shown (a strip at the bottom);
//   the full-screen ad it is showing: its kind, a countdown ("Reward in 3 s", "Closes in 3 s"), a
//     progress bar and a close button (AdCloseButton; the window closes the ad when it is pressed);
//   the dialog a platform service shows (consent form, privacy options form, review dialog): a
//     box with its title, text and choices, laid out by ServiceDialogs so that presses land on them;
//   the window's pause notice;
//   the save store's notice (progress not being saved, a read-only store), a strip above the
//     banner (below the close button while a full-screen ad shows).
// Owned by the frame renderer; main thread only.
#include <string>
#include <utility>

#include <SDL.h>

#include "app/render/DrawDevice.h"
#include "engine/core/Math.h"

namespace cr {

class TextCache;
struct ShowingAd;

class OverlayRenderer {
 public:
  OverlayRenderer(DrawDevice& device, TextCache& text);

  void Draw(int width, int height);

  // The window's pause notice ("Paused", how to go on), drawn over everything while set.
  void SetPausedNotice(bool shown) { paused_ = shown; }
  bool pausedNotice() const { return paused_; }
  // What the player must know about the save store (Services::save(): saves failing, or a
  // read-only store), drawn at the top while there is something to say.
  const std::string& saveNotice() const { return saveNotice_; }
  // A line about keeping the store somewhere else (a web page's browser storage), shown as a save
  // notice while the store itself has nothing to say; empty: none.
  void SetKeepNotice(std::string text) { keepNotice_ = std::move(text); }

  // Where the full-screen ad's close button is, in window pixels with the origin at the top-left.
  static SDL_FRect AdCloseButton(int width, int height);

  // Drawing helpers, in screen pixels with the origin at the top-left.
  void Fill(SDL_FRect r, Color c);
  // Text centred on (cx, cy), `pixels` high per line.
  void Label(const std::string& text, float cx, float cy, int pixels, Color c, bool bold = false);

 private:
  void DrawPaused(int width, int height);
  void DrawSaveNotice(int width, int height);
  void DrawBanner(int width, int height);
  void DrawFullScreenAd(const ShowingAd& ad, int width, int height);
  void DrawServiceDialog(int width, int height);

  DrawDevice& device_;
  TextCache& text_;
  bool paused_ = false;
  std::string saveNotice_;
  std::string keepNotice_;
};

}  // namespace cr
