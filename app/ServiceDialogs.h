#pragma once
// The dialog a simulated platform service shows (consent form, privacy options form, review
// dialog), as the front-ends meet it: where its parts are on a screen of a given size, and a press
// on it. The window draws it from this layout (OverlayRenderer) and hands it the player's presses;
// the autopilot and the scenario command `tap DIALOG/CHOICE` press its choices at the same places.
// While one is up it takes every press: nothing under it gets one. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "services/dialog/ServiceDialog.h"

namespace cr {

struct DialogRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, origin at the top-left of the screen
  bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
  float cx() const { return x + w * 0.5f; }
  float cy() const { return y + h * 0.5f; }
};

struct DialogLayout {
  DialogRect box;
  DialogRect text;                   // title and body
  std::vector<DialogRect> choices;   // one per choice of the dialog, in its order
  float unit = 1;                    // pixels per reference unit (720 x 1280)
};

class ServiceDialogs {
 public:
  // The dialog up now, if any.
  static std::optional<ServiceDialog> Current();
  static DialogLayout Layout(const ServiceDialog& dialog, int width, int height);
  // A press at (x, y) (pixels from the top-left) on a `width` x `height` screen. False when no
  // dialog is up; true when one is (the press is its, on a choice or not).
  static bool PressAt(float x, float y, int width, int height);
  // Where choice `name` of the dialog up now is; none when no dialog is up or it has no such choice.
  static std::optional<DialogRect> ChoiceRect(const std::string& name, int width, int height);
};

}  // namespace cr
