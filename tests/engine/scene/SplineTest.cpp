#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Probe.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Spline.h"

namespace cr::test {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct SplineTest : EngineTest {
  SplineComputer& Path(std::vector<Vector3> pts) {
    auto& s = GameObject::Create("Map").AddComponent<SplineComputer>();
    s.SetPoints(std::move(pts));
    return s;
  }
};

TEST_F(SplineTest, StraightPathWithUnevenPoints) {
  auto& s = Path({{0, 0, 0}, {0, 0, 5}, {0, 0, 30}});
  EXPECT_NEAR(s.length(), 30.0f, 1e-3f);
  for (float d : {0.0f, 2.5f, 15.0f, 29.0f, 30.0f}) {
    const SplineSample p = s.Evaluate(d);
    ExpectNear(p.position, {0, 0, d}, 0.02f);
    ExpectNear(p.forward, {0, 0, 1});
    ExpectNear(p.up, {0, 1, 0});
    ExpectNear(p.right, {1, 0, 0});
  }
  ExpectNear(s.Evaluate(-4).position, {0, 0, 0});  // clamped
  ExpectNear(s.Evaluate(99).position, {0, 0, 30});
  EXPECT_NEAR(s.Project({3, 1, 12}), 12.0f, 0.02f);
}

TEST_F(SplineTest, CurvedPathFollowsTheArcByDistance) {
  // A quarter circle of radius 10 about the origin, from (10,0,0) to (0,0,10).
  std::vector<Vector3> pts;
  for (int i = 0; i <= 8; ++i) {
    const float a = static_cast<float>(i) / 8 * 3.14159265f / 2;
    pts.push_back({10 * std::cos(a), 0, 10 * std::sin(a)});
  }
  auto& s = Path(pts);
  const float arc = 10 * 3.14159265f / 2;
  EXPECT_NEAR(s.length(), arc, arc * 0.002f);
  for (float f : {0.25f, 0.5f, 0.75f}) {
    const SplineSample p = s.Evaluate(arc * f);
    const float a = f * 3.14159265f / 2;
    ExpectNear(p.position, {10 * std::cos(a), 0, 10 * std::sin(a)}, 0.03f);
    ExpectNear(p.forward, {-std::sin(a), 0, std::cos(a)}, 0.01f);  // tangent, along travel
    EXPECT_NEAR(glm::dot(p.right, p.forward), 0.0f, 1e-4f);
  }
  EXPECT_NEAR(s.Project({7.07f * 1.5f, 0, 7.07f * 1.5f}), arc / 2, 0.05f);
}

TEST_F(SplineTest, MovingTheRootMovesTheCurve) {
  auto& s = Path({{0, 0, 0}, {0, 0, 10}});
  Transform& root = s.transform();
  root.SetPosition({5, 0, 0});
  root.SetEulerAngles({0, 90, 0});  // local +z now points to world +x
  const SplineSample p = s.Evaluate(4);
  ExpectNear(p.position, {9, 0, 0});
  ExpectNear(p.forward, {1, 0, 0});
  ExpectNear(p.right, {0, 0, -1});
  root.SetLocalScale({2, 2, 2});
  EXPECT_NEAR(s.length(), 20.0f, 1e-3f);
  s.SetPoints({{0, 0, 0}, {0, 0, 3}});
  EXPECT_NEAR(s.length(), 6.0f, 1e-3f);
}

TEST_F(SplineTest, FollowerPlacesItsObjectWithOffsetAndRotationOffset) {
  auto& s = Path({{0, 0, 0}, {100, 0, 0}});  // along +x: right is -z
  GameObject& runner = GameObject::Create("Runner");
  auto& f = runner.AddComponent<SplineFollower>();
  f.followSpeed = 10;
  Frames(5);
  EXPECT_EQ(runner.transform().position(), Vector3(0, 0, 0));  // no spline yet: stays
  f.spline = s;
  f.motion.offset = {2, 1};
  f.motion.rotationOffset = {0, 0, -15};
  Frames(60);  // 50 fixed steps = 1 s
  EXPECT_NEAR(f.distance, 10.0f, 1e-3f);
  ExpectNear(runner.transform().position(), {10, 1, -2});
  const Quaternion expected = math::LookRotation({1, 0, 0}, {0, 1, 0}) * math::Euler(0, 0, -15);
  EXPECT_NEAR(std::fabs(glm::dot(runner.transform().rotation(), expected)), 1.0f, 1e-5f);
  ExpectNear(runner.transform().forward(), {1, 0, 0});

  f.SetDistance(99);
  Frames(60);  // clamps at the end and stays there
  EXPECT_TRUE(f.reachedEnd());
  EXPECT_FLOAT_EQ(f.distance, 100.0f);
  ExpectNear(runner.transform().position(), {100, 1, -2});

  // With following off the object is left where the game puts it.
  f.follow = false;
  runner.transform().SetPosition({-7, 0, 3});
  Frames(10);
  EXPECT_EQ(runner.transform().position(), Vector3(-7, 0, 3));
}

// Between steps the follower keeps the rotation of its rotation offset and the path the table
// entry it found last: after steps, a changed offset, a jump back and a path with fewer points, the
// follower is placed exactly where a fresh path and a fresh rotation put it.
TEST_F(SplineTest, FollowerLandsWhereAFreshEvaluationPutsItAfterJumpsAndChanges) {
  std::vector<Vector3> points = {{0, 0, 0}, {10, 0, 5}, {20, 3, 0}, {35, 0, -8}, {50, 0, 0}};
  auto& s = Path(points);
  GameObject& runner = GameObject::Create("Runner");
  auto& f = runner.AddComponent<SplineFollower>();
  f.spline = s;
  f.followSpeed = 7;
  f.motion.rotationOffset = {0, 0, -4};
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const SplineSample p = Path(points).Evaluate(f.distance);
    EXPECT_EQ(runner.transform().position(), p.position + p.right * f.motion.offset.x + p.up * f.motion.offset.y);
    EXPECT_EQ(runner.transform().rotation(),
              glm::normalize(math::LookRotation(p.forward, p.up) * math::Euler(f.motion.rotationOffset)));
  };
  Frames(30);
  check("after steps");
  f.motion.offset = {1.5f, 0.5f};
  f.motion.rotationOffset = {0, 0, -12};
  Frames(10);
  check("after a new offset");
  f.SetDistance(5);
  check("after a jump back");
  Frames(10);
  check("after steps from there");
  points = {{0, 0, 0}, {4, 0, 2}, {9, 0, 0}};
  s.SetPoints(points);
  Frames(3);
  check("on a shorter path");
}

TEST_F(SplineTest, DegeneratePointLists) {
  auto& s = Path({});
  s.transform().SetPosition({1, 2, 3});
  EXPECT_EQ(s.length(), 0.0f);
  EXPECT_EQ(s.Evaluate(5).position, Vector3(1, 2, 3));
  s.SetPoints({{1, 0, 0}});
  EXPECT_EQ(s.Evaluate(5).position, Vector3(2, 2, 3));
  s.SetPoints({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}});  // repeated point
  EXPECT_NEAR(s.length(), 10.0f, 1e-3f);
  EXPECT_FALSE(std::isnan(s.Evaluate(0).forward.x));
}

}  // namespace
}  // namespace cr::test
