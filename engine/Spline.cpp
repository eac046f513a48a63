/*
 * Keeps a curve's control points and lists the fields of the motion and follower types for
 * reflection. The queries here return zero or default-constructed values and read no stored
 * points.
 */
#include "engine/Spline.h"

#include "engine/Reflect.h"

namespace cr {
// Placeholder bodies while the curve is being written.
void SplineComputer::SetPoints(std::vector<Vector3> p) { points_ = std::move(p); }
float SplineComputer::length() const { return 0; }
SplineSample SplineComputer::Evaluate(float) const { return {}; }
float SplineComputer::Project(Vector3) const { return 0; }
void SplineComputer::Rebuild() const {}
Vector3 SplineComputer::LocalPoint(int, float) const { return {}; }
Vector3 SplineComputer::LocalTangent(int, float) const { return {}; }
// Each call on `f` returns something callable again, so the fields chain in one expression.
void SplineMotion::DeclareFields(Fields<SplineMotion>& f) {
  f("offset", &SplineMotion::offset)("rotationOffset", &SplineMotion::rotationOffset);
}
bool SplineFollower::reachedEnd() const { return false; }
// Stores the value as given, with no clamp or wrap, and moves nothing by itself.
void SplineFollower::SetDistance(float d) { distance = d; }
void SplineFollower::ApplyMotion() {}
void SplineFollower::FixedUpdate() {}
void SplineFollower::DeclareFields(Fields<SplineFollower>& f) {
  f("followSpeed", &SplineFollower::followSpeed)("follow", &SplineFollower::follow)("motion", &SplineFollower::motion)(
      "distance", &SplineFollower::distance);
}
}  // namespace cr
