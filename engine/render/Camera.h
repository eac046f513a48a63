#pragma once
// A perspective camera looking along its object's +Z (up is its +Y). The renderer draws the world
// through Camera::main(); the autopilot uses WorldToScreenPoint to see where things are on screen.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class Camera : public Component {
  CR_COMPONENT(Camera)
  Camera();
  Camera(const Camera& other);
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  // The first active and enabled camera tagged "MainCamera", else the first active and enabled
  // camera, else nullptr. Cameras count in the order they were created.
  static Camera* main();
  // Every live camera component (templates' included), in creation order.
  static const std::vector<Camera*>& allCameras();

  // Screen pixels (origin bottom-left, Screen::width x Screen::height) of a world point; z is the
  // distance in front of the camera along its forward axis (negative: behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The world point at screen pixel (x, y) and distance z in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // World to camera space: +X right, +Y up, +Z forward (the camera's local frame, unscaled).
  Vector3 WorldToCameraPoint(Vector3 world) const;
  float aspect() const;  // Screen::width / Screen::height

  static void DeclareFields(Fields<Camera>& f) {
    CR_FIELD(f, fieldOfView);
    CR_FIELD(f, nearClipPlane);
    CR_FIELD(f, farClipPlane);
    CR_FIELD(f, backgroundColor);
  }
};

}  // namespace cr
