/*
 * Paints the layers above the game's UI straight to the device, back to front, so that a later
 * layer covers an earlier one. Draw asks the ad network, the dialog service and the save store for
 * their state on each call; the pause flag and the keep notice are set from outside and stay until
 * changed. Sizes are written in units of a 720 x 1280 screen and scaled to the real one. Shapes go
 * through Fill, and text goes through the shared TextCache, mostly by way of Label.
 */
#include "app/render/OverlayRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/ServiceDialogs.h"
#include "app/render/TextCache.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/save/SaveStore.h"

namespace cr {

namespace {

// Pixels per reference unit (720 x 1280 portrait).
float Unit(int width, int height) {
  // The smaller ratio wins, so a layout made for 720 x 1280 fits both ways: 1080 x 2400 gives
  // min(1.5, 1.875) = 1.5, and the spare height stays empty.
  return std::min(static_cast<float>(width) / 720.0f, static_cast<float>(height) / 1280.0f);
}
// At least 1, so a tiny window never asks for text of height 0.
int Px(float units, float unit) { return std::max(1, static_cast<int>(std::lround(units * unit))); }

const char* KindName(AdFormat f) {
  switch (f) {
    case AdFormat::AppOpen: return "App open ad";
    case AdFormat::Banner: return "Banner ad";
    case AdFormat::Interstitial: return "Interstitial ad";
    case AdFormat::Rewarded: return "Rewarded ad";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial ad";
  }
  return "Ad";
}
}  // namespace

// Depends on nothing but the window size, so drawing and press handling can share it. At 720 x
// 1280 the button is 88 pixels square at (612, 20).
SDL_FRect OverlayRenderer::AdCloseButton(int width, int height) {
  const float u = Unit(width, height);
  const float size = 88 * u;
  return SDL_FRect{static_cast<float>(width) - size - 20 * u, 20 * u, size, size};
}

OverlayRenderer::OverlayRenderer(DrawDevice& device, TextCache& text) : device_(device), text_(text) {}

void OverlayRenderer::Fill(SDL_FRect r, Color c) {
  // Tested after rounding to a byte, so a faint alpha that rounds to 0 costs no draw call, and one
  // that rounds to 255 takes the plain overwrite without blending.
  const Uint8 a = math::ToByte(c.a);
  if (a == 0) return;
  device_.FillRect(r, SDL_Color{math::ToByte(c.r), math::ToByte(c.g), math::ToByte(c.b), a},
                   a == 255 ? Blend::None : Blend::Alpha);
}

void OverlayRenderer::Label(const std::string& text, float cx, float cy, int pixels, Color c, bool bold) {
  const TextRun* t = text_.Layout(text, pixels, bold, 0, TextAlign::Center);
  if (!t) return;
  // Rounded to whole pixels: centring an odd width would otherwise put the text on a half pixel.
  text_.Draw(*t, std::round(cx - static_cast<float>(t->width) * 0.5f),
             std::round(cy - static_cast<float>(t->height) * 0.5f),
             SDL_Color{math::ToByte(c.r), math::ToByte(c.g), math::ToByte(c.b), math::ToByte(c.a)});
}

void OverlayRenderer::Draw(int width, int height) {
  if (const SimulatedAdNetwork* net = Ads::simulated()) {
    if (net->bannerVisible()) DrawBanner(width, height);
    if (const std::optional<ShowingAd> ad = net->showing()) DrawFullScreenAd(*ad, width, height);
  }
  DrawServiceDialog(width, height);
  if (paused_) DrawPaused(width, height);
  // Said on screen as long as it holds: saves failing, or a store that cannot keep anything.
  const SaveStore& store = Services::save();
  // One notice at a time, the gravest first: a problem of the store, then its read-only notice,
  // then the line set from outside. It is worked out anew on each Draw, so saveNotice() answers
  // for the last frame drawn and clears once the cause is gone.
  saveNotice_ = !store.Problem().empty() ? store.Problem() : store.ReadOnly() ? store.Notice() : keepNotice_;
  if (!saveNotice_.empty()) DrawSaveNotice(width, height);
}

void OverlayRenderer::DrawBanner(int width, int height) {
  const float u = Unit(width, height), w = static_cast<float>(width), h = static_cast<float>(height);
  const SDL_FRect strip{(w - 640 * u) * 0.5f, h - 100 * u, 640 * u, 100 * u};
  Fill(strip, {0.97f, 0.97f, 0.95f, 1});
  Fill({strip.x, strip.y, strip.w, 3 * u}, {0.8f, 0.8f, 0.8f, 1});
  Fill({strip.x + 12 * u, strip.y + 14 * u, 44 * u, 28 * u}, {1, 0.8f, 0.1f, 1});
  Label("Ad", strip.x + 34 * u, strip.y + 28 * u, Px(22, u), {0.2f, 0.15f, 0, 1}, true);
  Label("Sample banner - a simulated advertisement", w * 0.5f + 20 * u, strip.y + 52 * u, Px(28, u),
        {0.2f, 0.2f, 0.25f, 1});
}

void OverlayRenderer::DrawFullScreenAd(const ShowingAd& ad, int width, int height) {
  const float u = Unit(width, height), w = static_cast<float>(width), h = static_cast<float>(height);
  Fill({0, 0, w, h}, {0.06f, 0.06f, 0.09f, 1});
  Label(KindName(ad.format), w * 0.5f, 64 * u, Px(34, u), {0.7f, 0.7f, 0.75f, 1});

  // The advertised "product": a plain poster, so it is clear that this is the simulation.
  const SDL_FRect poster{(w - 560 * u) * 0.5f, h * 0.5f - 380 * u, 560 * u, 560 * u};
  Fill(poster, {0.95f, 0.55f, 0.2f, 1});
  Fill({poster.x + 20 * u, poster.y + 20 * u, poster.w - 40 * u, poster.h - 40 * u}, {0.99f, 0.75f, 0.3f, 1});
  Label("Sample ad", w * 0.5f, poster.y + poster.h * 0.42f, Px(84, u), {0.35f, 0.15f, 0.05f, 1}, true);
  Label("a simulated advertisement", w * 0.5f, poster.y + poster.h * 0.62f, Px(34, u), {0.35f, 0.15f, 0.05f, 1});

  // Rounded up, so 2.3 s left reads 3 and 0 appears only at the end. The tiny subtraction keeps a
  // rounding error such as 2.0000000001 from showing 3.
  const int left = static_cast<int>(std::ceil(ad.secondsLeft - 1e-9));
  std::string countdown;
  if (ad.rewarded)
    countdown = left > 0 ? fmt::format("Reward in {} s", left) : std::string("Reward earned");
  else
    countdown = left > 0 ? fmt::format("Closes in {} s", left) : std::string("Closing");
  Label(countdown, w * 0.5f, poster.y + poster.h + 90 * u, Px(48, u), {1, 1, 1, 1}, true);
  // The share of the time that has passed: 2 s left of 5 gives 0.6, a bar of 312 of its 520 units.
  // A total of 0 counts as finished, which also avoids dividing by it.
  const float done = ad.totalSeconds > 0 ? static_cast<float>(1 - ad.secondsLeft / ad.totalSeconds) : 1.0f;
  const SDL_FRect bar{(w - 520 * u) * 0.5f, poster.y + poster.h + 150 * u, 520 * u, 16 * u};
  Fill(bar, {1, 1, 1, 0.2f});
  Fill({bar.x, bar.y, bar.w * math::Clamp01(done), bar.h}, {0.3f, 0.85f, 0.4f, 1});
  if (ad.rewarded && left > 0)
    Label("Closing now gives no reward", w * 0.5f, bar.y + 60 * u, Px(28, u), {0.75f, 0.75f, 0.8f, 1});

  // What the game gives for it, as the game said it.
  if (!ad.rewardText.empty()) Label(ad.rewardText, w * 0.5f, poster.y - 50 * u, Px(36, u), {1, 0.85f, 0.3f, 1}, true);

  const SDL_FRect close = AdCloseButton(width, height);
  Fill(close, {1, 1, 1, 0.18f});
  Label("\u00d7", close.x + close.w * 0.5f, close.y + close.h * 0.47f, Px(72, u), {1, 1, 1, 1});
}

void OverlayRenderer::DrawSaveNotice(int width, int height) {
  const float u = Unit(width, height), w = static_cast<float>(width);
  // Words wrapped to lines of about 44 characters; a long path is cut where it must be.
  constexpr std::size_t kLine = 44;
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < saveNotice_.size()) {
    std::size_t end = saveNotice_.find(' ', at);
    if (end == std::string::npos) end = saveNotice_.size();
    std::string word = saveNotice_.substr(at, end - at);
    at = end + 1;
    // A word longer than a line first ends the current line, then gives up pieces of 44: a path of
    // 100 characters makes two full lines, and the last 12 characters go on as an ordinary word.
    while (word.size() > kLine) {
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.push_back(word.substr(0, kLine));
      word.erase(0, kLine);
    }
    // The 1 is the joining space: a line of 40 still takes a word of 3 (44 in all), but one of 4
    // starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > kLine) lines.push_back(std::exchange(line, {}));
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  // Caps the strip's height, which grows with the number of lines. The dots come on top of the
  // sixth line, so it may run to 48 characters.
  if (lines.size() > 6) {
    lines.resize(6);
    lines.back() += " ...";
  }
  // Over the track, above the banner ad: the game's buttons are at the top. While a full-screen
  // ad shows, below its close button, which must stay in sight.
  const float lineH = 34 * u;
  const float stripH = 70 * u + lineH * static_cast<float>(lines.size());
  const SimulatedAdNetwork* net = Ads::simulated();
  const SDL_FRect close = AdCloseButton(width, height);
  // At 720 x 1280 with two lines the strip is 138 high and starts at 1032, ending 10 above the
  // banner's top edge at 1180. During a full-screen ad it starts at 116, 8 below the close button.
  const float top = net && net->showing() ? close.y + close.h + 8 * u : static_cast<float>(height) - 110 * u - stripH;
  const SDL_FRect strip{0, top, w, stripH};
  Fill(strip, {0.55f, 0.08f, 0.08f, 0.88f});
  Label("Progress is not being saved", w * 0.5f, top + 32 * u, Px(34, u), {1, 1, 1, 1}, true);
  for (std::size_t i = 0; i < lines.size(); ++i)
    Label(lines[i], w * 0.5f, top + 70 * u + lineH * (static_cast<float>(i) + 0.5f), Px(26, u), {1, 0.92f, 0.9f, 1});
}

// Boxes and unit come from ServiceDialogs::Layout rather than from Unit, so the picture follows
// the same rectangles as the presses. The text flows down from the top of its area, each piece
// moving y by its real wrapped height; a line without a layout takes no room.
void OverlayRenderer::DrawServiceDialog(int width, int height) {
  const std::optional<ServiceDialog> d = ServiceDialogs::Current();
  if (!d) return;
  const DialogLayout l = ServiceDialogs::Layout(*d, width, height);
  const float u = l.unit, w = static_cast<float>(width), h = static_cast<float>(height);
  // The service's own look, plain and light, over a dimmed game: clearly not the game's UI.
  Fill({0, 0, w, h}, {0, 0, 0, 0.6f});
  Fill({l.box.x, l.box.y, l.box.w, l.box.h}, {0.98f, 0.98f, 0.99f, 1});
  Fill({l.box.x, l.box.y, l.box.w, 8 * u}, {0.25f, 0.45f, 0.9f, 1});
  const int wrap = static_cast<int>(l.text.w);
  float y = l.text.y + 10 * u;
  if (const TextRun* title = text_.Layout(d->title, Px(38, u), true, wrap, TextAlign::Center)) {
    text_.Draw(*title, std::round(l.text.cx() - static_cast<float>(title->width) * 0.5f), std::round(y),
               SDL_Color{33, 36, 46, 255});
    y += static_cast<float>(title->height) + 28 * u;
  }
  for (const std::string& line : d->lines) {
    const TextRun* t = text_.Layout(line, Px(28, u), false, wrap, TextAlign::Center);
    if (!t) continue;
    text_.Draw(*t, std::round(l.text.cx() - static_cast<float>(t->width) * 0.5f), std::round(y),
               SDL_Color{70, 74, 88, 255});
    y += static_cast<float>(t->height) + 18 * u;
  }
  int star = 0;
  for (std::size_t i = 0; i < d->choices.size() && i < l.choices.size(); ++i) {
    const ServiceDialog::Choice& c = d->choices[i];
    const DialogRect& r = l.choices[i];
    // Choices whose names begin with "Star" become rating stars when the dialog has a rating
    // (stars not negative). They are counted in list order, so with stars = 3 the first three are
    // lit.
    if (d->stars >= 0 && c.name.rfind("Star", 0) == 0) {
      const bool lit = ++star <= d->stars;
      Label("\u2605", r.cx(), r.cy(), Px(84, u), lit ? Color{0.98f, 0.72f, 0.1f, 1} : Color{0.8f, 0.81f, 0.85f, 1});
      continue;
    }
    // With no star picked yet, a primary "Submit" is painted pale. Only its look changes here.
    const bool usable = !(c.name == "Submit" && d->stars == 0);
    if (c.primary) {
      Fill({r.x, r.y, r.w, r.h}, usable ? Color{0.25f, 0.45f, 0.9f, 1} : Color{0.7f, 0.75f, 0.85f, 1});
      Label(c.label, r.cx(), r.cy(), Px(32, u), {1, 1, 1, 1}, true);
    } else {
      // The outline is two fills: a blue one, then a light one 3 units smaller on each side, which
      // must come second.
      Fill({r.x, r.y, r.w, r.h}, {0.25f, 0.45f, 0.9f, 1});
      Fill({r.x + 3 * u, r.y + 3 * u, r.w - 6 * u, r.h - 6 * u}, {0.98f, 0.98f, 0.99f, 1});
      Label(c.label, r.cx(), r.cy(), Px(32, u), {0.25f, 0.45f, 0.9f, 1}, true);
    }
  }
}

void OverlayRenderer::DrawPaused(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = std::min(w / 720.0f, h / 1280.0f);
  // Translucent, so the halted game stays visible behind the words.
  Fill({0, 0, w, h}, {0, 0, 0, 0.55f});
  Label("Paused", w * 0.5f, h * 0.45f, static_cast<int>(std::lround(96 * unit)), {1, 1, 1, 1}, true);
  Label("Esc to go on", w * 0.5f, h * 0.45f + 90 * unit, static_cast<int>(std::lround(40 * unit)),
        {0.85f, 0.85f, 0.9f, 1});
}

}  // namespace cr
