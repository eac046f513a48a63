#pragma once
// Paths for the runner. SplineComputer is a smooth curve through control points given in its
// object's local space: a centripetal Catmull-Rom spline (alpha 0.5, so it never loops or cusps
// between close points), evaluated by travelled distance through an arc-length table. Moving,
// turning or scaling the object moves the curve; samples are in world space.
// SplineFollower moves its object along a SplineComputer at followSpeed units per second, every
// fixed step while `follow` is set, placing it at a lateral/vertical offset from the path.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace cr {

template <typename T>
class Fields;

struct SplineSample {
  Vector3 position{0, 0, 0};
  Vector3 forward{0, 0, 1};  // unit tangent in the direction of travel
  Vector3 up{0, 1, 0};       // the object's up, made perpendicular to forward
  Vector3 right{1, 0, 0};    // cross(up, forward)
  float distance = 0;        // from the start, clamped into [0, length()]
};

class SplineComputer : public Component {
  CR_COMPONENT(SplineComputer)
  SplineComputer() = default;
  SplineComputer(const SplineComputer&) = default;

  void SetPoints(std::vector<Vector3> localPoints);
  const std::vector<Vector3>& points() const { return points_; }

  // World length of the curve (0 with fewer than two points).
  float length() const;
  // The sample at `distance` from the start; distances outside [0, length()] are clamped. With one
  // point, that point; with none, the object's position.
  SplineSample Evaluate(float distance) const;
  // Distance along the curve of the point of the curve nearest to `world`.
  float Project(Vector3 world) const;

 private:
  friend class SplineFollower;
  // Evaluate for a caller that has just asked for length(), so the table is up to date.
  SplineSample EvaluateBuilt(float distance) const;
  void Rebuild() const;
  Vector3 LocalPoint(int segment, float t) const;
  Vector3 LocalTangent(int segment, float t) const;

  std::vector<Vector3> points_;
  // Arc-length table: world distance at each (segment, t) sample, rebuilt when the points or the
  // transform change.
  struct Entry {
    float distance;
    float param;  // segment index + t
  };
  mutable std::vector<Vector3> coeffs_;  // 4 per segment: cubic in t, local space
  mutable std::vector<Entry> table_;
  mutable std::vector<Vector3> samplePositions_;  // world positions of the table entries
  mutable std::uint64_t builtVersion_ = 0;
  mutable bool pointsDirty_ = true;
  mutable float length_ = 0;
  mutable std::size_t lastEntry_ = 0;  // where Evaluate found its entry last time
};

struct SplineMotion {
  Vector2 offset{0, 0};             // x along the sample's right, y along its up
  Vector3 rotationOffset{0, 0, 0};  // Euler degrees applied after the path orientation
  static void DeclareFields(Fields<SplineMotion>& f);
};

class SplineFollower : public Component {
  CR_COMPONENT(SplineFollower)
  SplineFollower() { SetReceivesUpdates(true); }
  SplineFollower(const SplineFollower&) = default;

  Ref<SplineComputer> spline;  // may be set at any time; no spline means no movement
  float followSpeed = 0;
  // While set, each fixed step advances and places the object; while clear, the object is left alone.
  bool follow = true;
  SplineMotion motion;
  float distance = 0;  // travelled along the spline

  bool reachedEnd() const;
  // Jumps to `d` (clamped into the spline) and places the object there at once.
  void SetDistance(float d);
  // Places the object at the current distance with the current offsets (no advance).
  void ApplyMotion();

  void FixedUpdate() override;

  static void DeclareFields(Fields<SplineFollower>& f);

 private:
  // math::Euler(motion.rotationOffset) for the offset it was worked out from (compared bit for bit):
  // the offset stays the same for most steps.
  Vector3 turnOffset_{0, 0, 0};
  Quaternion turn_{1, 0, 0, 0};
  bool turnKnown_ = false;
};

}  // namespace cr
