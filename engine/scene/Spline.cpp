#include "engine/scene/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace cr {

namespace {

// Centripetal knot spacing: sqrt of the chord length, kept away from zero for repeated points.
float Knot(const Vector3& a, const Vector3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

Vector3 TransformDir(const Matrix4& m, const Vector3& v) { return Vector3(m * Vector4(v, 0.0f)); }

}  // namespace

void SplineComputer::SetPoints(std::vector<Vector3> localPoints) {
  points_ = std::move(localPoints);
  pointsDirty_ = true;
}

// Segment i runs from points_[i] to points_[i+1]; its outer neighbours are mirrored at the ends.
// The centripetal curve is written as a cubic Hermite piece with the tangents of Barry-Goldman's
// pyramid, evaluated as a cubic polynomial in t in [0, 1].
Vector3 SplineComputer::LocalPoint(int segment, float t) const {
  const Vector3* c = &coeffs_[static_cast<std::size_t>(segment) * 4];
  return ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
}

Vector3 SplineComputer::LocalTangent(int segment, float t) const {
  const Vector3* c = &coeffs_[static_cast<std::size_t>(segment) * 4];
  return (c[0] * (3 * t) + c[1] * 2.0f) * t + c[2];
}

void SplineComputer::Rebuild() const {
  const std::uint64_t version = transform().version();
  if (!pointsDirty_ && version == builtVersion_) return;
  const std::size_t n = points_.size();
  if (pointsDirty_) {
    coeffs_.clear();
    for (std::size_t i = 0; n >= 2 && i + 1 < n; ++i) {
      const Vector3 p1 = points_[i], p2 = points_[i + 1];
      const Vector3 p0 = i > 0 ? points_[i - 1] : p1 * 2.0f - p2;
      const Vector3 p3 = i + 2 < n ? points_[i + 2] : p2 * 2.0f - p1;
      const float d0 = Knot(p0, p1), d1 = Knot(p1, p2), d2 = Knot(p2, p3);
      Vector3 m1 = (p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1;
      Vector3 m2 = (p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2;
      m1 *= d1;
      m2 *= d1;
      if (glm::length(p2 - p1) < 1e-6f) m1 = m2 = Vector3(0, 0, 0);  // a repeated point: no bulge
      // Hermite to power basis.
      coeffs_.push_back(2.0f * p1 - 2.0f * p2 + m1 + m2);
      coeffs_.push_back(-3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2);
      coeffs_.push_back(m1);
      coeffs_.push_back(p1);
    }
  }
  table_.clear();
  samplePositions_.clear();
  length_ = 0;
  if (n >= 2) {
    const Matrix4& m = transform().localToWorld();
    for (std::size_t i = 0; i + 1 < n; ++i) {
      // About one sample per world unit of chord (at least 8, at most 256 a segment).
      const float chord = glm::length(TransformDir(m, points_[i + 1] - points_[i]));
      const int steps = std::clamp(static_cast<int>(std::ceil(chord)) + 4, 8, 256);
      for (int k = i == 0 ? 0 : 1; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        const Vector3 wp = Vector3(m * Vector4(LocalPoint(static_cast<int>(i), t), 1.0f));
        if (!samplePositions_.empty()) length_ += glm::length(wp - samplePositions_.back());
        table_.push_back({length_, static_cast<float>(i) + t});
        samplePositions_.push_back(wp);
      }
    }
  }
  pointsDirty_ = false;
  builtVersion_ = version;
}

float SplineComputer::length() const {
  Rebuild();
  return length_;
}

SplineSample SplineComputer::Evaluate(float distance) const {
  Rebuild();
  return EvaluateBuilt(distance);
}

SplineSample SplineComputer::EvaluateBuilt(float distance) const {
  SplineSample s;
  const Transform& tr = transform();
  const Quaternion rot = tr.rotation();
  Vector3 up = rot * math::kUp;
  if (table_.size() < 2) {
    s.position = points_.empty() ? tr.position() : tr.TransformPoint(points_[0]);
    s.forward = rot * math::kForward;
    s.up = up;
    s.right = rot * math::kRight;
    s.distance = 0;
    return s;
  }
  const float d = std::isnan(distance) ? 0.0f : math::Clamp(distance, 0.0f, length_);
  // First entry at or beyond d; interpolate the curve parameter between it and the one before. A
  // follower asks for about the same place step after step: the entry found last time, or the one
  // after it, is tried before a search.
  auto first = [&](std::size_t i) {
    return i < table_.size() && table_[i].distance >= d && (i == 0 || table_[i - 1].distance < d);
  };
  std::vector<Entry>::const_iterator it;
  if (first(lastEntry_)) {
    it = table_.begin() + static_cast<std::ptrdiff_t>(lastEntry_);
  } else if (first(lastEntry_ + 1)) {
    it = table_.begin() + static_cast<std::ptrdiff_t>(++lastEntry_);
  } else {
    it = std::lower_bound(table_.begin(), table_.end(), d, [](const Entry& e, float v) { return e.distance < v; });
    lastEntry_ = static_cast<std::size_t>(it - table_.begin());
  }
  if (it == table_.begin()) ++it;
  if (it == table_.end()) --it;
  const Entry& b = *it;
  const Entry& a = *(it - 1);
  const float span = b.distance - a.distance;
  const float f = span > 0 ? (d - a.distance) / span : 0.0f;
  const float param = a.param + (b.param - a.param) * f;
  const int segments = static_cast<int>(points_.size()) - 1;
  int seg = std::min(static_cast<int>(param), segments - 1);
  float t = param - static_cast<float>(seg);
  const Matrix4& m = tr.localToWorld();
  s.position = Vector3(m * Vector4(LocalPoint(seg, t), 1.0f));
  Vector3 fwd = TransformDir(m, LocalTangent(seg, t));
  if (glm::length(fwd) < 1e-6f)
    fwd = samplePositions_[static_cast<std::size_t>(it - table_.begin())] -
          samplePositions_[static_cast<std::size_t>(it - table_.begin()) - 1];
  if (glm::length(fwd) < 1e-6f) fwd = rot * math::kForward;
  fwd = glm::normalize(fwd);
  // The object's up, made perpendicular to the path; a path straight up or down falls back to back.
  Vector3 u = up - fwd * glm::dot(up, fwd);
  if (glm::length(u) < 1e-4f) u = rot * -math::kForward - fwd * glm::dot(rot * -math::kForward, fwd);
  u = glm::normalize(u);
  s.forward = fwd;
  s.up = u;
  s.right = glm::cross(u, fwd);
  s.distance = d;
  return s;
}

float SplineComputer::Project(Vector3 world) const {
  Rebuild();
  if (table_.size() < 2) return 0;
  float best = std::numeric_limits<float>::max();
  float bestDistance = 0;
  for (std::size_t i = 0; i + 1 < table_.size(); ++i) {
    const Vector3 a = samplePositions_[i], ab = samplePositions_[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float f = len2 > 0 ? math::Clamp01(glm::dot(world - a, ab) / len2) : 0.0f;
    const Vector3 q = a + ab * f;
    const float d2 = glm::dot(world - q, world - q);
    if (d2 < best) {
      best = d2;
      bestDistance = table_[i].distance + (table_[i + 1].distance - table_[i].distance) * f;
    }
  }
  return bestDistance;
}

void SplineMotion::DeclareFields(Fields<SplineMotion>& f) {
  f("offset", &SplineMotion::offset)("rotationOffset", &SplineMotion::rotationOffset);
}

bool SplineFollower::reachedEnd() const {
  const SplineComputer* s = spline.get();
  return s && s->length() > 0 && distance >= s->length() - 1e-4f;
}

void SplineFollower::SetDistance(float d) {
  distance = d;
  ApplyMotion();
}

void SplineFollower::ApplyMotion() {
  const SplineComputer* s = spline.get();
  if (!s) return;
  const float len = s->length();
  distance = std::isnan(distance) ? 0.0f : math::Clamp(distance, 0.0f, len);
  const SplineSample p = s->EvaluateBuilt(distance);  // length() has brought the table up to date
  Transform& t = transform();
  t.SetPosition(p.position + p.right * motion.offset.x + p.up * motion.offset.y);
  if (!turnKnown_ || std::memcmp(&turnOffset_, &motion.rotationOffset, sizeof(Vector3)) != 0) {
    turnOffset_ = motion.rotationOffset;
    turn_ = math::Euler(turnOffset_);
    turnKnown_ = true;
  }
  t.SetRotation(math::LookRotation(p.forward, p.up) * turn_);
}

void SplineFollower::FixedUpdate() {
  if (!follow || !spline) return;
  distance += followSpeed * Time::deltaTime;
  ApplyMotion();
}

void SplineFollower::DeclareFields(Fields<SplineFollower>& f) {
  f("followSpeed", &SplineFollower::followSpeed)("follow", &SplineFollower::follow)("motion", &SplineFollower::motion)(
      "distance", &SplineFollower::distance);
}

}  // namespace cr
