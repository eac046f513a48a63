#include "app/render/OverlayRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/render/TextCache.h"

namespace cr {

namespace {
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); }
}  // namespace

OverlayRenderer::OverlayRenderer(SDL_Renderer* renderer, TextCache& text) : renderer_(renderer), text_(text) {}

void OverlayRenderer::Fill(SDL_FRect r, Color c) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRectF(renderer_, &r);
}

void OverlayRenderer::Label(const std::string& text, float cx, float cy, int pixels, Color c, bool bold) {
  const TextTexture t = text_.Get(text, pixels, bold, 0, TextAlign::Center);
  if (!t.texture) return;
  SDL_SetTextureColorMod(t.texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(t.texture, ToByte(c.a));
  const SDL_FRect dst{std::round(cx - static_cast<float>(t.width) * 0.5f),
                      std::round(cy - static_cast<float>(t.height) * 0.5f), static_cast<float>(t.width),
                      static_cast<float>(t.height)};
  SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
}

void OverlayRenderer::Draw(int width, int height) {
  if (paused_) DrawPaused(width, height);
}

void OverlayRenderer::DrawPaused(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = std::min(w / 720.0f, h / 1280.0f);
  Fill({0, 0, w, h}, {0, 0, 0, 0.55f});
  Label("Paused", w * 0.5f, h * 0.45f, static_cast<int>(std::lround(96 * unit)), {1, 1, 1, 1}, true);
  Label("Esc to go on", w * 0.5f, h * 0.45f + 90 * unit, static_cast<int>(std::lround(40 * unit)),
        {0.85f, 0.85f, 0.9f, 1});
}

}  // namespace cr
