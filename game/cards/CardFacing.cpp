/*
 * Once a frame, compares the holder's unreadable side with the direction to the main camera.
 */
#include "game/cards/CardFacing.h"

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace cr {

void CardFacing::LateUpdate() {
  const Camera* camera = Camera::main();
  if (!camera) return;
  Transform& t = transform();
  const Vector3 toCamera = camera->transform().position() - t.position();
  const Vector3 back = t.rotation() * math::kForward;  // the side the picture is not read from
  // Turning reverses `back`, so the next frame does not turn again; edge-on, the dot is 0 and
  // nothing moves.
  if (glm::dot(back, toCamera) > 0) t.SetLocalRotation(t.localRotation() * math::AngleAxis(180, math::kUp));
}

}  // namespace cr
