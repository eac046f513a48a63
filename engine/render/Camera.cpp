#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace cr {

namespace {
// Never destroyed, so the list is still there when the cameras of an engine left alive at the
// program's end leave it (the system takes the memory back).
std::vector<Camera*>& Cameras() {
  static auto* const cameras = new std::vector<Camera*>();
  return *cameras;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
// A field added to the class must be copied here too, or copies fall back to its default.
Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView(other.fieldOfView),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      backgroundColor(other.backgroundColor) {
  Cameras().push_back(this);
}
Camera::~Camera() { std::erase(Cameras(), this); }

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

Camera* Camera::main() {
  Camera* fallback = nullptr;
  for (Camera* c : Cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!fallback) fallback = c;
  }
  return fallback;
}

float Camera::aspect() const {
  return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

Vector3 Camera::WorldToCameraPoint(Vector3 world) const {
  const Transform& t = transform();
  return glm::inverse(t.rotation()) * (world - t.position());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 p = WorldToCameraPoint(world);
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  // A point on the camera plane has no projection; keep it finite and far off screen.
  const float z = std::abs(p.z) < 1e-6f ? (p.z < 0 ? -1e-6f : 1e-6f) : p.z;
  const float ndcX = p.x / (z * tanHalf * aspect());
  // With a 90 degree field of view tanHalf is 1, so a camera-space point (0, 5, 10) has ndcY 0.5
  // and lands at y 450 on a 600 pixel high screen.
  const float ndcY = p.y / (z * tanHalf);
  // Returns the unadjusted depth: behind the camera x and y come out mirrored, and a negative z is
  // what tells the caller.
  return Vector3(w * 0.5f * (1 + ndcX), h * 0.5f * (1 + ndcY), p.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float w = static_cast<float>(std::max(1, Screen::width)), h = static_cast<float>(std::max(1, Screen::height));
  const float ndcX = screen.x / w * 2 - 1, ndcY = screen.y / h * 2 - 1;
  const Vector3 local(ndcX * screen.z * tanHalf * aspect(), ndcY * screen.z * tanHalf, screen.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

}  // namespace cr
