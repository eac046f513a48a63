/*
 * Compares the engine's world matrices with a plain glm computation, down to the last bit, and
 * checks the counters that tell others a pose has changed. GlmWorld recomputes the expected matrix
 * from the local poses on each call and caches nothing, so a stale cache in Transform shows up as
 * a difference. The poses come from a hand-picked table of awkward values and from seeded random
 * chains; the last test goes through the ways of moving an object one by one.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Probe.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"

namespace cr::test {
namespace {

// The world matrix spelled out with glm: translate * rotate * scale, times the parent's.
Matrix4 GlmWorld(const Transform& t) {
  const Matrix4 local = glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                        glm::scale(Matrix4(1.0f), t.localScale());
  // Recurses up to the root, so the parent's matrix is always the left factor.
  return t.parent() ? GlmWorld(*t.parent()) * local : local;
}

// Writes the matrix as hex words, column by column as glm stores it, with " | " between columns.
// Comparing these strings tells apart values that == calls equal: 0.0f prints as 00000000 and
// -0.0f as 80000000. A failure then shows which element differs.
std::string Bits(const Matrix4& m) {
  std::string s;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      std::uint32_t u;
      std::memcpy(&u, &m[c][r], sizeof u);
      s += fmt::format("{:08x}{}", u, r == 3 ? (c == 3 ? "" : " | ") : " ");
    }
  return s;
}

// Bit for bit, signed zeros included: the world matrix feeds positions, physics boxes and drawing.
void ExpectSameBits(const Transform& t, const std::string& what) {
  const Matrix4 expected = GlmWorld(t);
  EXPECT_EQ(Bits(t.localToWorld()), Bits(expected)) << what;
  // The fourth column of the matrix holds the translation; building a Vector3 from it drops w.
  const Vector3 p = t.position(), ep(expected[3]);
  EXPECT_EQ(std::memcmp(&p, &ep, sizeof p), 0) << what;
}

struct Pose {
  Vector3 position;
  Quaternion rotation;  // set as is (SetLocalRotation normalises it)
  Vector3 scale;
};

using TransformTest = EngineTest;

TEST_F(TransformTest, WorldMatrixIsBitForBitTheGlmProductOnAwkwardPoses) {
  constexpr float nz = -0.0f;
  // The smallest positive float: scaling it by anything below a half rounds to zero, so the order
  // of the multiplications can show in the result.
  const float tiny = std::numeric_limits<float>::denorm_min();
  const Quaternion none{1, 0, 0, 0};
  const Quaternion signedZeros{1, nz, 0, nz};
  const Quaternion halfTurnX{0, 1, 0, 0};   // w = 0
  const Quaternion halfTurnY{nz, 0, 1, nz};
  const Quaternion quarterY = math::Euler(0, 90, 0);
  const Quaternion skew = math::Euler(33, -120, 71);
  const std::vector<Pose> poses = {
      {{0, 0, 0}, none, {1, 1, 1}},
      {{nz, nz, nz}, none, {1, 1, 1}},
      {{nz, 2, nz}, signedZeros, {nz, 1, nz}},
      {{1, -2, 3}, none, {-1, 2, -3}},
      {{0, 0, 0}, quarterY, {0, 1, 0}},
      {{5, nz, -7}, halfTurnX, {-1, -1, -1}},
      {{nz, 0, 1e6f}, halfTurnY, {1e-20f, 3, -0.5f}},
      {{tiny, -tiny, 0}, skew, {tiny, 1, -tiny}},
      {{-3.25f, 8.5f, 0.125f}, skew, {2, nz, 0.75f}},
      {{1e30f, -1e30f, 7}, quarterY, {1e10f, -1e10f, 1}},
  };
  // Every pose as a root, and in three-deep chains under each other.
  for (std::size_t i = 0; i < poses.size(); ++i) {
    // Starts each root pose in an empty engine, so go must be created anew after it.
    Engine::Reset();
    GameObject& go = GameObject::Create("Root");
    go.transform().SetLocalPosition(poses[i].position);
    go.transform().SetLocalRotation(poses[i].rotation);
    go.transform().SetLocalScale(poses[i].scale);
    ExpectSameBits(go.transform(), fmt::format("root pose {}", i));
    for (std::size_t j = 0; j < poses.size(); ++j) {
      // Shifts the middle pose against the leaf so the pairs differ from root to root: with ten
      // poses, i = 9 and j = 3 give middle pose 2. Over all j each pose serves once as the middle
      // one.
      const Pose& mid = poses[(i + j) % poses.size()];
      const Pose& leaf = poses[j];
      GameObject& a = GameObject::Create("Mid", go);
      a.transform().SetLocalPosition(mid.position);
      a.transform().SetLocalRotation(mid.rotation);
      a.transform().SetLocalScale(mid.scale);
      GameObject& b = GameObject::Create("Leaf", a);
      b.transform().SetLocalPosition(leaf.position);
      b.transform().SetLocalRotation(leaf.rotation);
      b.transform().SetLocalScale(leaf.scale);
      ExpectSameBits(b.transform(), fmt::format("pose {} under {} under {}", j, (i + j) % poses.size(), i));
      // A parent that changes afterwards reaches the cached child.
      go.transform().Rotate({0, 0, 1}, 30);
      ExpectSameBits(b.transform(), fmt::format("pose {} after its root turned", j));
    }
  }
}

TEST_F(TransformTest, WorldMatrixMatchesGlmOnRandomChains) {
  Random::InitState(11);
  // Mixes zeros of both signs and exact ones with ordinary values; a plain draw between -50 and 50
  // would almost never hit them.
  auto component = [] {
    switch (Random::Range(0, 6)) {
      case 0: return 0.0f;
      case 1: return -0.0f;
      case 2: return Random::Range(0, 2) ? 1.0f : -1.0f;
      default: return Random::Range(-50.0f, 50.0f);
    }
  };
  auto vec = [&] { return Vector3(component(), component(), component()); };
  for (int chain = 0; chain < 200; ++chain) {
    Engine::Reset();
    Transform* parent = nullptr;
    for (int depth = 0; depth < 4; ++depth) {
      GameObject& go = GameObject::Create("Node", parent);
      go.transform().SetLocalPosition(vec());
      Quaternion q(component(), component(), component(), component());
      // Four zeros have no length to normalise by, so w becomes 1. As == treats -0 and 0 as equal,
      // mixed signs are caught too.
      if (q == Quaternion(0, 0, 0, 0)) q.w = 1;
      go.transform().SetLocalRotation(q);
      go.transform().SetLocalScale(vec());
      // The next node hangs under this one, so after the loop the pointer is at the deepest of the
      // four, whose matrix depends on all of them.
      parent = &go.transform();
    }
    ExpectSameBits(*parent, fmt::format("chain {}", chain));
  }
}

TEST_F(TransformTest, VersionAndWatchedCountFollowEveryWayAPoseChanges) {
  GameObject& holder = GameObject::Create("Holder");
  GameObject& other = GameObject::Create("Other");
  GameObject& box = GameObject::Create("Box", holder);
  const Transform& t = box.transform();
  t.SetWatched(true);
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"own position", [&] { box.transform().SetLocalPosition({1, 2, 3}); }},
      {"own rotation", [&] { box.transform().Rotate({0, 1, 0}, 10); }},
      {"own scale", [&] { box.transform().SetLocalScale({2, 2, 2}); }},
      {"parent moved", [&] { holder.transform().SetPosition({0, 5, 0}); }},
      {"parent turned", [&] { holder.transform().SetEulerAngles({0, 45, 0}); }},
      {"re-parented, keeping the world pose", [&] { box.transform().SetParent(&other.transform()); }},
      {"re-parented, keeping the local pose", [&] { box.transform().SetParent(&holder.transform(), false); }},
      {"moved twice before anyone looked", [&] {
         box.transform().SetLocalPosition({4, 4, 4});
         box.transform().SetLocalPosition({5, 5, 5});
       }},
  };
  // The changes build on each other and their order matters: the parent moves need the box still
  // under Holder, and the last re-parenting brings it back there.
  for (const Change& c : changes) {
    const std::uint64_t version = t.version();
    const std::uint64_t watched = Transform::watchedChanges();
    c.apply();
    // Asks only that the numbers differ, not by how much, so two moves in a row may count as one
    // or as two.
    EXPECT_NE(t.version(), version) << c.what;
    EXPECT_NE(Transform::watchedChanges(), watched) << c.what;
    // Reading the matrix here also brings the cached one up to date, so the next change starts
    // from a pose that has been looked at.
    ExpectSameBits(t, c.what);
  }
  // Reading the pose changes nothing, and an unwatched transform moving is not counted.
  const std::uint64_t version = t.version();
  const std::uint64_t watched = Transform::watchedChanges();
  (void)t.position();
  // The box is back under Holder by now, so moving Other must leave its version alone as well as
  // the watched count.
  other.transform().SetPosition({9, 9, 9});
  (void)other.transform().localToWorld();
  EXPECT_EQ(t.version(), version);
  EXPECT_EQ(Transform::watchedChanges(), watched);
}

}  // namespace
}  // namespace cr::test
