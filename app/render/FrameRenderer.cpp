/*
 * Draws one picture from back to front: clear, world, UI, overlays. The renderers share the two
 * caches, whose frames end only after the last of them has drawn.
 */
#include "app/render/FrameRenderer.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace cr {

FrameRenderer::FrameRenderer(DrawDevice& device)
    : device_(device),
      textures_(device),
      text_(device),
      world_(device, textures_, text_),
      ui_(device, textures_, text_),
      overlays_(device, text_) {}

void FrameRenderer::Render(int width, int height) {
  const Camera* camera = Camera::main();
  const Color bg = camera ? camera->backgroundColor : kNoCameraColor;
  // Clamping first keeps the result within a byte: 0.5 becomes 128, and 1.7 becomes 255.
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); };
  device_.Begin(width, height);
  device_.Clear(SDL_Color{byte(bg.r), byte(bg.g), byte(bg.b), 255});
  if (camera) world_.Draw(*camera, width, height);
  ui_.Draw(width, height);
  overlays_.Draw(width, height);
  textures_.EndFrame();
  text_.EndFrame();
}

}  // namespace cr
