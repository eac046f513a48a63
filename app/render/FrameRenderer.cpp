/*
 * Draws one picture in layers, each over the last, with caches shared between them.
 */
#include "app/render/FrameRenderer.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace cr {

FrameRenderer::FrameRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      textures_(renderer),
      text_(renderer),
      world_(renderer, textures_, text_),
      ui_(renderer, textures_, text_),
      overlays_(renderer, text_) {}

void FrameRenderer::Render(int width, int height) {
  const Camera* camera = Camera::main();
  const Color bg = camera ? camera->backgroundColor : kNoCameraColor;
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); };
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
  SDL_RenderClear(renderer_);
  // Without a camera the world is left out, but the UI and overlays are still drawn.
  if (camera) world_.Draw(*camera, width, height);
  ui_.Draw(width, height);
  overlays_.Draw(width, height);
  // The caches' frame ends only after all three layers, since each of them draws with a shared
  // cache.
  textures_.EndFrame();
  text_.EndFrame();
}

}  // namespace cr
