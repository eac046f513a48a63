/*
 * Turns the current service dialog into rectangles on a screen, and a press on them into a choice.
 * Layout works only from the dialog and the screen size; PressAt and ChoiceRect each fetch the
 * dialog and lay it out afresh, so both see the same places. The link between a rectangle and its
 * choice is the index alone, so Layout must add exactly one rectangle per choice, in the dialog's
 * order.
 */
#include "app/ServiceDialogs.h"

#include <algorithm>

#include "services/PlatformServices.h"

namespace cr {
namespace {

bool IsStar(const ServiceDialog::Choice& c) { return c.name.rfind("Star", 0) == 0; }

// Lines a text takes when wrapped at about `perLine` characters (the renderer's sizes: the title at
// 38 px bold, the body at 28 px, in a 560-unit column).
float Lines(const std::string& text, std::size_t perLine) {
  // Division rounded up: with 24 to a line, 25 characters take 2 lines. An empty text still takes
  // one.
  return static_cast<float>(std::max<std::size_t>(1, (text.size() + perLine - 1) / perLine));
}

// Height of the title and body in reference units, as the renderer lays them out, with some room.
float TextHeight(const ServiceDialog& d) {
  // A 30-character title gives 10 + 2 * 46 + 28 = 130; one 50-character body line adds 2 * 34 + 18
  // = 86, and with the final 30 the height is 246.
  float h = 10 + Lines(d.title, 24) * 46 + 28;
  for (const std::string& line : d.lines) h += Lines(line, 40) * 34 + 18;
  return h + 30;
}

}  // namespace

std::optional<ServiceDialog> ServiceDialogs::Current() { return PlatformServices::dialog(); }

DialogLayout ServiceDialogs::Layout(const ServiceDialog& dialog, int width, int height) {
  DialogLayout l;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The smaller ratio keeps the reference screen whole: 1080 x 1920 gives 1.5, while 1920 x 1080
  // gives about 0.84 from its height.
  const float u = std::min(w / 720.0f, h / 1280.0f);
  l.unit = u;
  constexpr float kStarRow = 130, kButton = 84, kGap = 18, kPad = 40;
  const float kTextHeight = TextHeight(dialog);
  int buttons = 0;
  bool stars = false;
  // Counted before anything is placed, because the box is centred by its full height. Stars share
  // one row; each other choice adds a button.
  for (const ServiceDialog::Choice& c : dialog.choices) {
    if (dialog.stars >= 0 && IsStar(c))
      stars = true;
    else
      ++buttons;
  }
  const float boxH = (kPad + kTextHeight + (stars ? kStarRow : 0) + buttons * (kButton + kGap) + kPad) * u;
  const float boxW = 640 * u;
  l.box = {(w - boxW) * 0.5f, (h - boxH) * 0.5f, boxW, boxH};
  l.text = {l.box.x + kPad * u, l.box.y + kPad * u, boxW - 2 * kPad * u, kTextHeight * u};
  float y = l.text.y + l.text.h;
  const float starSize = 96 * u, starGap = 12 * u;
  const float starsW = 5 * starSize + 4 * starGap;
  int star = 0;
  const float buttonW = 520 * u;
  // Buttons start below the star row even if the dialog lists a button before its stars.
  float buttonY = y + (stars ? kStarRow * u : 0);
  for (const ServiceDialog::Choice& c : dialog.choices) {
    if (dialog.stars >= 0 && IsStar(c)) {
      l.choices.push_back({(w - starsW) * 0.5f + static_cast<float>(star) * (starSize + starGap),
                           y + (kStarRow * u - starSize) * 0.5f, starSize, starSize});
      ++star;
    } else {
      l.choices.push_back({(w - buttonW) * 0.5f, buttonY, buttonW, kButton * u});
      buttonY += (kButton + kGap) * u;
    }
  }
  return l;
}

bool ServiceDialogs::PressAt(float x, float y, int width, int height) {
  const std::optional<ServiceDialog> d = Current();
  if (!d) return false;
  const DialogLayout l = Layout(*d, width, height);
  for (std::size_t i = 0; i < l.choices.size() && i < d->choices.size(); ++i) {
    if (!l.choices[i].Contains(x, y)) continue;
    PlatformServices::Choose(d->choices[i].name);
    break;
  }
  return true;
}

std::optional<DialogRect> ServiceDialogs::ChoiceRect(const std::string& name, int width, int height) {
  const std::optional<ServiceDialog> d = Current();
  if (!d) return std::nullopt;
  const DialogLayout l = Layout(*d, width, height);
  for (std::size_t i = 0; i < d->choices.size(); ++i)
    if (d->choices[i].name == name) return l.choices[i];
  return std::nullopt;
}

}  // namespace cr
