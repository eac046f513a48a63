/*
 * Start applies the sky colour once, so a camera that becomes main later keeps its own background.
 */
#include "content/MapLook.h"

#include "engine/render/Camera.h"

namespace cr {

void MapLook::Start() {
  if (Camera* camera = Camera::main()) camera->backgroundColor = sky;
}

}  // namespace cr
