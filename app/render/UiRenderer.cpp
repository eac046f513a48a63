/*
 * Turns the frame's UI draw list into device calls, in list order, since later graphics cover
 * earlier ones. Draw works out each graphic's rectangle and tint, sets the clip, then hands over
 * to the method for an image, raw image or text. Layout rectangles measure y from the bottom of
 * the screen and the device from the top, so y is flipped with the target height. A translucent
 * plain fill is first held in dim_; whatever else draws or changes the clip must go through
 * Flushed() first, or layers would come out in the wrong order.
 */
#include "app/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/render/TextCache.h"
#include "app/render/TextureCache.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace cr {

namespace {

SDL_Color Bytes(Color c) {
  return SDL_Color{math::ToByte(c.r), math::ToByte(c.g), math::ToByte(c.b), math::ToByte(c.a)};
}

// An opaque picture drawn at full alpha needs no blending, which is most of the software renderer's
// cost per pixel.
Blend BlendFor(Color c, bool opaqueTexture) {
  // Tests the byte the device will get, not the float, so the blend fits the alpha actually sent.
  return opaqueTexture && math::ToByte(c.a) == 255 ? Blend::None : Blend::Alpha;
}

// A button whose animator holds its "Push" flag (pressed by the game, not by a finger) looks pressed.
bool Pushed(const GameObject& go) {
  const Animator* a = go.GetComponent<Animator>();
  return a && a->HasParameter("Push") && a->GetBool("Push");
}

}  // namespace

UiRenderer::UiRenderer(DrawDevice& device, TextureCache& textures, TextCache& text)
    : device_(device), textures_(textures), text_(text) {}

int UiRenderer::TextPixels(int fontSize, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
}

void UiRenderer::Draw(int width, int height) {
  (void)width;
  height_ = height;
  drawn_ = 0;
  merged_ = 0;
  dim_.count = 0;
  clipping_ = false;
  for (const UiDrawItem& item : UiDrawList()) {
    const Graphic* g = item.graphic;
    const GameObject& go = g->gameObject();
    const Rect r = ScreenRectOf(go);
    // Besides saving work, this keeps dst.h positive for the aspect division in DrawImage.
    if (r.width <= 0 || r.height <= 0) continue;
    const SDL_FRect dst{r.x, static_cast<float>(height) - r.y - r.height, r.width, r.height};
    Color tint = g->color;
    tint.a = g->drawAlpha();
    // The look of a colour-tint button: darker while pressed, greyed and faded when not interactable.
    if (const Button* b = go.GetComponent<Button>(); b && b->enabled()) {
      // Only the graphic on the button's own object changes, not those of its children.
      // Interactable is tested first, so a button that is both disabled and held looks disabled.
      if (!b->IsInteractable()) {
        tint = {tint.r * 0.78f, tint.g * 0.78f, tint.b * 0.78f, tint.a * 0.5f};
      } else if (b->pressed() || Pushed(go)) {
        tint = {tint.r * 0.78f, tint.g * 0.78f, tint.b * 0.78f, tint.a};
      }
    }
    if (tint.a <= 0) continue;
    ClipTo(item);
    ++drawn_;
    if (const auto* image = dynamic_cast<const Image*>(g)) {
      DrawImage(*image, dst, tint);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(g)) {
      DrawRawImage(*raw, dst, tint);
    } else if (const auto* text = dynamic_cast<const Text*>(g)) {
      DrawText(*text, dst, tint);
    }
  }
  // The last held fill has no later draw to push it out, and it has to be drawn before its clip is
  // lifted.
  Flushed();
  if (clipping_) device_.SetClip(nullptr);
  clipping_ = false;
}

void UiRenderer::ClipTo(const UiDrawItem& item) {
  SDL_Rect want{};
  if (item.clipped) {
    // Pixels whose centres lie inside the rectangle, rows from the top.
    const auto edge = [](float v) { return static_cast<int>(std::lround(v)); };
    // Both edges are rounded and the size is their difference, so two clips that share an edge
    // neither overlap nor leave a gap. With x 10.4 and width 5.2 the edges are 10 and 16, which is
    // 6 pixels.
    const int x0 = edge(item.clip.x), x1 = edge(item.clip.x + item.clip.width);
    const int y0 = edge(static_cast<float>(height_) - item.clip.y - item.clip.height);
    const int y1 = edge(static_cast<float>(height_) - item.clip.y);
    want = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  if (item.clipped == clipping_ &&
      (!clipping_ || (want.x == clip_.x && want.y == clip_.y && want.w == clip_.w && want.h == clip_.h)))
    return;
  // A held-back fill belongs to the clip it was drawn under.
  Flushed();
  clipping_ = item.clipped;
  clip_ = want;
  device_.SetClip(clipping_ ? &clip_ : nullptr);
}

DrawDevice& UiRenderer::Flushed() {
  if (dim_.count > 0) {
    const float a = dim_.alpha;
    // dim_ holds premultiplied colour but the fill takes straight colour, hence the division. The
    // alpha cannot be 0 here, as FillRect drops fills whose alpha byte is 0.
    device_.FillRect(dim_.rect, Bytes(Color{dim_.r / a, dim_.g / a, dim_.b / a, a}), Blend::Alpha);
    dim_.count = 0;
  }
  return device_;
}

void UiRenderer::FillRect(SDL_FRect dst, Color tint) {
  const SDL_Color c = Bytes(tint);
  if (c.a == 0) return;
  if (c.a == 255) {
    Flushed().FillRect(dst, c, Blend::None);
    return;
  }
  // Translucent layers over the same rectangle (a result screen's dims stacked on the stage's) are
  // one layer of their combined colour: each pixel is blended once.
  const float a = math::Clamp01(tint.a);
  // Layers merge only on exactly equal rectangles. Black at alpha 0.5 over black at 0.5 gives 0.5
  // + 0.5 * 0.5 = 0.75, the same as blending the two in turn.
  if (dim_.count > 0 && dst.x == dim_.rect.x && dst.y == dim_.rect.y && dst.w == dim_.rect.w && dst.h == dim_.rect.h) {
    dim_.r = tint.r * a + dim_.r * (1 - a);
    dim_.g = tint.g * a + dim_.g * (1 - a);
    dim_.b = tint.b * a + dim_.b * (1 - a);
    dim_.alpha = a + dim_.alpha * (1 - a);
    ++dim_.count;
    ++merged_;
    return;
  }
  Flushed();
  dim_ = Dim{dst, tint.r * a, tint.g * a, tint.b * a, a, 1};
}

void UiRenderer::DrawImage(const Image& image, SDL_FRect dst, Color tint) {
  const Sprite* s = image.sprite.get();
  // Without a texture the image becomes a plain fill of its tint: the filled types below still cut
  // dst, but preserveAspect has no effect.
  DeviceTexture* tex = s ? textures_.Get(s->texture) : nullptr;
  // Source rectangle in texture pixels, top-left origin; unit square for a plain colour.
  SDL_FRect src{0, 0, 1, 1};
  float texW = 1, texH = 1;
  if (tex) {
    texW = static_cast<float>(s->texture->width);
    texH = static_cast<float>(s->texture->height);
    // Sprite rectangles count y from the bottom: in a texture 256 high, one at y 0 with height 64
    // starts at row 192.
    src = {s->rect.x, texH - s->rect.y - s->rect.height, s->rect.width, s->rect.height};
    if (src.w <= 0 || src.h <= 0) return;
    if (image.preserveAspect) {
      const float aspect = src.w / src.h;
      // A square picture in a 200 x 100 rectangle keeps its height, narrows to 100 and moves 50 to
      // the right.
      if (dst.w / dst.h > aspect) {
        const float w = dst.h * aspect;
        dst.x += (dst.w - w) * 0.5f;
        dst.w = w;
      } else {
        const float h = dst.w / aspect;
        dst.y += (dst.h - h) * 0.5f;
        dst.h = h;
      }
    }
  }
  if (image.type == ImageType::Filled) {
    const float f = math::Clamp01(image.fillAmount);
    if (f <= 0) return;
    if (image.fillMethod == FillMethod::Radial360) {
      if (f < 1) {
        DrawRadial(tex, dst, SDL_FRect{src.x / texW, src.y / texH, src.w / texW, src.h / texH}, f, tint);
        return;
      }
    } else if (image.fillMethod == FillMethod::Horizontal) {
      // The same share is cut from target and source, so the picture is uncovered rather than
      // squeezed: 0.25 of a 200-wide rectangle keeps 50, moved right by 150 when the origin is 1.
      const float keepD = dst.w * f, keepS = src.w * f;
      if (image.fillOrigin == 1) {
        dst.x += dst.w - keepD;
        src.x += src.w - keepS;
      }
      dst.w = keepD;
      src.w = keepS;
    } else {
      const float keepD = dst.h * f, keepS = src.h * f;
      if (image.fillOrigin == 1) {  // from the top
        dst.h = keepD;
        src.h = keepS;
      } else {
        dst.y += dst.h - keepD;
        src.y += src.h - keepS;
        dst.h = keepD;
        src.h = keepS;
      }
    }
  }
  if (!tex) {
    FillRect(dst, tint);
    return;
  }
  const SDL_Rect isrc{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                      std::max(1, static_cast<int>(std::lround(src.w))),
                      std::max(1, static_cast<int>(std::lround(src.h)))};
  Flushed().Copy(tex, &isrc, dst, Bytes(tint), BlendFor(tint, textures_.IsOpaque(tex)));
}

void UiRenderer::DrawRadial(DeviceTexture* tex, SDL_FRect dst, SDL_FRect uv, float amount, Color tint) {
  // A fan from the centre, clockwise from the top, over `amount` of the turn; the rectangle's
  // outline is followed by casting each angle onto it.
  constexpr float kPi = std::numbers::pi_v<float>;
  const SDL_Color col{math::ToByte(tint.r), math::ToByte(tint.g), math::ToByte(tint.b), math::ToByte(tint.a)};
  auto vertexAt = [&](float nx, float ny) {  // nx, ny in [0, 1], y down
    return SDL_Vertex{{dst.x + nx * dst.w, dst.y + ny * dst.h}, col, {uv.x + nx * uv.w, uv.y + ny * uv.h}};
  };
  // One triangle per step: a quarter turn gives 12 steps of 7.5 degrees each.
  const int steps = std::max(2, static_cast<int>(std::ceil(48 * amount)));
  fan_.clear();
  const SDL_Vertex centre = vertexAt(0.5f, 0.5f);
  SDL_Vertex prev{};
  for (int i = 0; i <= steps; ++i) {
    const float a = 2 * kPi * amount * static_cast<float>(i) / static_cast<float>(steps);
    const float dx = std::sin(a), dy = -std::cos(a);
    // Stretches the unit direction until its larger part is 0.5, where it meets the square's edge.
    // At 45 degrees both parts are 0.707, k is 0.707 and the point is the corner (1, 0).
    const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
    const SDL_Vertex v = vertexAt(0.5f + dx * k, 0.5f + dy * k);
    if (i > 0) {
      fan_.push_back(centre);
      fan_.push_back(prev);
      fan_.push_back(v);
    }
    prev = v;
  }
  Flushed().Triangles(tex, Blend::Alpha, fan_.data(), static_cast<int>(fan_.size()));
}

void UiRenderer::DrawRawImage(const RawImage& image, SDL_FRect dst, Color tint) {
  DeviceTexture* tex = textures_.Get(image.texture);
  if (!tex) {
    FillRect(dst, tint);
    return;
  }
  const Blend blend = BlendFor(tint, textures_.IsOpaque(tex));
  const Rect uv = image.uvRect;
  const float w = static_cast<float>(image.texture->width), h = static_cast<float>(image.texture->height);
  if (uv.x == 0 && uv.y == 0 && uv.width == 1 && uv.height == 1) {
    Flushed().Copy(tex, nullptr, dst, Bytes(tint), blend);
    return;
  }
  // uvRect counts from the bottom too: with y 0 and height 0.25, a texture 400 high is read from
  // row 300.
  const SDL_Rect src{static_cast<int>(std::lround(uv.x * w)), static_cast<int>(std::lround((1 - uv.y - uv.height) * h)),
                     std::max(1, static_cast<int>(std::lround(uv.width * w))),
                     std::max(1, static_cast<int>(std::lround(uv.height * h)))};
  Flushed().Copy(tex, &src, dst, Bytes(tint), blend);
}

void UiRenderer::DrawText(const Text& text, SDL_FRect dst, Color tint) {
  if (text.text.empty()) return;
  const Canvas* canvas = text.canvas();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const float fx = AnchorX(text.alignment), fy = AnchorY(text.alignment);
  const TextAlign align = fx < 0.25f ? TextAlign::Left : fx > 0.75f ? TextAlign::Right : TextAlign::Center;
  const TextRun* t = text_.Layout(text.text, TextPixels(text.fontSize, scale), text.bold,
                                  std::max(1, static_cast<int>(std::floor(dst.w))), align);
  if (!t) return;
  const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  // text_ draws by itself, not through the device Flushed() returns, so the held fill has to go
  // out here.
  Flushed();
  // The space left over around the text block is shared out by the anchor. fy grows upwards while
  // dst runs downwards, hence 1 - fy; rounding puts the block on whole pixels.
  text_.Draw(*t, std::round(dst.x + (dst.w - w) * fx), std::round(dst.y + (dst.h - h) * (1 - fy)), Bytes(tint));
}

}  // namespace cr
