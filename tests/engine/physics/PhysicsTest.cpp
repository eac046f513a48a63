#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/Probe.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Spline.h"

namespace cr::test {
namespace {

// Records trigger enters as "receiver<-other" and can act on them.
class TriggerProbe : public MonoBehaviour {
  CR_COMPONENT(TriggerProbe)
  std::function<void(TriggerProbe&, Collider&)> onEnter;
  int enters = 0;
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    Log().push_back(gameObject().name + "<-" + other.gameObject().name);
    if (onEnter) onEnter(*this, other);
  }
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
};

class FixedCounter : public MonoBehaviour {
  CR_COMPONENT(FixedCounter)
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

struct PhysicsTest : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    TriggerProbe::Log().clear();
  }
  static GameObject& Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(pos);
    auto& c = go.AddComponent<Collider>();
    c.size = size;
    c.isTrigger = trigger;
    go.AddComponent<TriggerProbe>();
    return go;
  }
  static Rigidbody& Body(GameObject& go, bool kinematic) {
    auto& rb = go.AddComponent<Rigidbody>();
    rb.isKinematic = kinematic;
    return rb;
  }
  static int Enters(GameObject& go) { return go.GetComponent<TriggerProbe>()->enters; }
};

TEST_F(PhysicsTest, FixedStepsPerFrameThroughTheFrameLoop) {
  auto& counter = GameObject::Create("Counter").AddComponent<FixedCounter>();
  Frames(60, 1.0 / 60);
  EXPECT_EQ(counter.steps, 50);

  // At 20 frames a second a frame holds 2.5 steps: 2, 3, 2, 3, ...
  std::vector<int> perFrame;
  for (int i = 0; i < 10; ++i) {
    const int before = counter.steps;
    Engine::Get().Frame(1.0 / 20);
    perFrame.push_back(counter.steps - before);
  }
  EXPECT_EQ(perFrame, (std::vector<int>{2, 3, 2, 3, 2, 3, 2, 3, 2, 3}));
}

TEST_F(PhysicsTest, EnterOncePerOverlapStartOnBothSidesAndAgainAfterLeaving) {
  GameObject& gate = Box("Gate", {0, 0, 10}, {4, 4, 1}, true);
  GameObject& runner = Box("Runner", {0, 0, 0}, {1, 1, 1}, false);
  Body(runner, true);
  auto moveTo = [&](float z0, float z1) {
    const float dir = z1 > z0 ? 0.25f : -0.25f;
    for (float z = z0; dir > 0 ? z <= z1 : z >= z1; z += dir) {
      runner.transform().SetPosition({0, 0, z});
      Physics::Step(0.02f);
    }
  };
  moveTo(0, 20);  // the overlap lasts several steps
  EXPECT_EQ(Enters(gate), 1);
  EXPECT_EQ(Enters(runner), 1);
  EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"Gate<-Runner", "Runner<-Gate"}));
  moveTo(20, 0);  // back through: a new overlap
  EXPECT_EQ(Enters(gate), 2);
  EXPECT_EQ(Enters(runner), 2);
  EXPECT_EQ(Physics::triggerEnterCount(), 2u);
}

TEST_F(PhysicsTest, WhichPairsAreTested) {
  struct Case {
    const char* name;
    bool aTrigger, aBody, bTrigger, bBody;
    bool enters;
  } cases[] = {
      {"static trigger, kinematic solid", true, false, false, true, true},
      {"static solid, kinematic trigger", false, false, true, true, true},
      {"two triggers with bodies", true, true, true, true, true},
      {"kinematic trigger, kinematic solid", true, true, false, true, true},
      {"two static triggers", true, false, true, false, false},
      {"static trigger, static solid", true, false, false, false, false},
      {"two solids with bodies", false, true, false, true, false},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    GameObject& a = Box("A", {0, 0, 0}, {2, 2, 2}, c.aTrigger);
    GameObject& b = Box("B", {0.5f, 0, 0}, {2, 2, 2}, c.bTrigger);
    if (c.aBody) Body(a, true);
    if (c.bBody) Body(b, true);
    Physics::Step(0.02f);
    EXPECT_EQ(Enters(a), c.enters ? 1 : 0) << c.name;
    EXPECT_EQ(Enters(b), c.enters ? 1 : 0) << c.name;
  }
  // Switching a body's collider to a trigger while overlapping starts an overlap.
  Engine::Reset();
  GameObject& a = Box("A", {0, 0, 0}, {2, 2, 2}, false);
  GameObject& b = Box("B", {0.5f, 0, 0}, {2, 2, 2}, false);
  Body(a, true);
  Body(b, false).useGravity = false;
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(a), 0);
  b.GetComponent<Collider>()->isTrigger = true;
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(a), 1);
  EXPECT_EQ(Enters(b), 1);
}

TEST_F(PhysicsTest, InactiveOrDisabledCollidersDoNotCountAndReenterWhenBack) {
  GameObject& gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& runner = Box("Runner", {0, 0, 0}, {1, 1, 1}, false);
  Body(runner, true);
  gate.SetActive(false);
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(runner), 0);
  gate.SetActive(true);
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(runner), 1);
  gate.GetComponent<Collider>()->SetEnabled(false);
  Physics::Step(0.02f);
  gate.GetComponent<Collider>()->SetEnabled(true);
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(runner), 2);  // came back while overlapping: a new overlap
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(runner), 2);
  gate.SetActive(false);  // off and on between two steps counts too
  gate.SetActive(true);
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(runner), 3);
}

TEST_F(PhysicsTest, CallbacksMayDestroyAndDeactivateWhatIsBeingReported) {
  // Three gates overlap the runner at once. Outside a frame Destroy is immediate, so the first
  // callback frees the runner while its other overlaps are still to be reported.
  GameObject& g1 = Box("G1", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& g2 = Box("G2", {0, 0, 0.5f}, {2, 2, 2}, true);
  GameObject& g3 = Box("G3", {0, 0, 1}, {2, 2, 2}, true);
  GameObject* runner = &Box("Runner", {0, 0, 0.5f}, {1, 1, 1}, false);
  Body(*runner, true);
  g1.GetComponent<TriggerProbe>()->onEnter = [&](TriggerProbe&, Collider& other) {
    g3.SetActive(false);
    cr::Destroy(other.gameObject());
  };
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(g1), 1);
  EXPECT_EQ(Enters(g2), 0);  // its runner was gone before its turn
  EXPECT_EQ(Enters(g3), 0);
  EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"G1<-Runner"}));

  // A new runner in the same place starts fresh overlaps.
  g1.GetComponent<TriggerProbe>()->onEnter = nullptr;
  runner = &Box("Runner2", {0, 0, 0.5f}, {1, 1, 1}, false);
  Body(*runner, true);
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(g1), 2);
  EXPECT_EQ(Enters(g2), 1);
  EXPECT_EQ(Enters(*runner), 2);
}

TEST_F(PhysicsTest, DestroyInsideAFrameTakesEffectAtTheEndAndTheOverlapIsForgotten) {
  GameObject& gem = Box("Gem", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& runner = Box("Runner", {0, 0, 0}, {1, 1, 1}, false);
  Body(runner, true);
  gem.GetComponent<TriggerProbe>()->onEnter = [](TriggerProbe& self, Collider&) { cr::Destroy(self.gameObject()); };
  Frames(3);
  EXPECT_EQ(Enters(runner), 1);
  EXPECT_EQ(Engine::Get().Find("Gem"), nullptr);
  EXPECT_EQ(Physics::colliderCount(), 1u);
}

// A program that ends with its engine still holding colliders and their overlaps (a tool that never
// resets) ends cleanly: as the engine goes at exit, the colliders leave a physics world still there.
TEST_F(PhysicsTest, AProgramEndingWithCollidersStillAliveEndsCleanly) {
  EXPECT_EXIT(
      {
        Box("trigger", {0, 0, 0}, {1, 1, 1}, true);
        Body(Box("mover", {0, 0, 0}, {1, 1, 1}, false), true);
        Frames(3);
        std::exit(Physics::triggerEnterCount() == 1 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PhysicsTest, ColliderOnAChildReportsToItsObjectAndToTheBodysObject) {
  GameObject& runner = GameObject::Create("Runner");
  runner.AddComponent<TriggerProbe>();
  Body(runner, true);
  GameObject& body = GameObject::Create("Body", runner);
  body.tag = "Player";
  body.AddComponent<Collider>().isTrigger = true;
  body.AddComponent<TriggerProbe>();
  GameObject& gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, false);
  Physics::Step(0.02f);
  EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"Body<-Gate", "Runner<-Gate", "Gate<-Body"}));
  EXPECT_EQ(body.GetComponent<Collider>()->attachedRigidbody(), runner.GetComponent<Rigidbody>());
  EXPECT_TRUE(gate.GetComponent<Collider>()->attachedRigidbody() == nullptr);
}

TEST_F(PhysicsTest, AStaticColliderThatMovesIsStillFound) {
  // Many statics along a track; one of them is moved from far away onto a resting body.
  for (int i = 0; i < 50; ++i) Box(fmt::format("Gate{}", i), {0, 0, 20.0f + 10.0f * i}, {4, 4, 1}, true);
  GameObject& runner = Box("Runner", {0, 0, 0}, {1, 1, 1}, false);
  Body(runner, true);
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(runner), 0);
  GameObject& mover = *Engine::Get().Find("Gate37");
  mover.transform().SetPosition({0, 0, 0.2f});
  Physics::Step(0.02f);
  EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"Gate37<-Runner", "Runner<-Gate37"}));
  // Growing a far gate until it reaches the runner counts as moving too.
  Collider& far = *Engine::Get().Find("Gate1")->GetComponent<Collider>();
  far.size = {4, 4, 61};
  Physics::Step(0.02f);
  EXPECT_EQ(Enters(*Engine::Get().Find("Gate1")), 1);
}

TEST_F(PhysicsTest, AStaticBroughtOntoTheRunnerInAnyWayIsFound) {
  // The world skips looking at static transforms while none of them changed: every way of moving
  // or reshaping one, after some quiet steps, must still be seen in the next step.
  struct Case {
    const char* name;
    std::function<void(GameObject& gate, GameObject& holder, GameObject& runner)> bringOver;
  } cases[] = {
      {"its own position", [](GameObject& g, GameObject&, GameObject&) { g.transform().SetPosition({0, 0, 0}); }},
      {"its parent moved", [](GameObject&, GameObject& h, GameObject&) { h.transform().SetPosition({0, 0, -150}); }},
      {"its parent turned", [](GameObject&, GameObject& h, GameObject&) { h.transform().SetEulerAngles({0, 180, 0}); }},
      {"its parent mirrored", [](GameObject&, GameObject& h, GameObject&) { h.transform().SetLocalScale({1, 1, -1}); }},
      {"re-parented next to the runner",
       [](GameObject& g, GameObject&, GameObject& r) { g.transform().SetParent(&r.transform().root(), false); }},
      {"moved twice between steps",
       [](GameObject& g, GameObject&, GameObject&) {
         g.transform().SetPosition({0, 0, 100});
         g.transform().SetPosition({0, 0, 0.5f});
       }},
      {"its center", [](GameObject& g, GameObject&, GameObject&) { g.GetComponent<Collider>()->center = {0, 0, -300}; }},
      {"its size", [](GameObject& g, GameObject&, GameObject&) { g.GetComponent<Collider>()->size = {4, 4, 601}; }},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    TriggerProbe::Log().clear();
    // A runner standing at the origin (a kinematic body under a root 150 units behind it), a row of
    // gates ahead, and the one to bring over 300 units ahead, held by a holder halfway.
    GameObject& root = GameObject::Create("Root");
    root.transform().SetPosition({0, 0, -150});
    GameObject& runner = Box("Runner", {0, 0, 0}, {1, 1, 1}, false);
    runner.transform().SetParent(&root.transform());
    Body(runner, true);
    for (int i = 0; i < 20; ++i) Box(fmt::format("Far{}", i), {0, 0, 50.0f + 10.0f * i}, {4, 4, 1}, true);
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetPosition({0, 0, 150});
    GameObject& gate = Box("Gate", {0, 0, 300}, {4, 4, 1}, true);
    gate.transform().SetParent(&holder.transform());
    for (int i = 0; i < 3; ++i) Physics::Step(0.02f);
    ASSERT_TRUE(TriggerProbe::Log().empty()) << c.name;
    c.bringOver(gate, holder, runner);
    Physics::Step(0.02f);
    EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"Runner<-Gate", "Gate<-Runner"})) << c.name;
  }
}

TEST_F(PhysicsTest, AStaticMovedFromACallbackOrTurnedIntoABodysColliderIsSeen) {
  // A gate's callback (in the middle of a step) moves another static onto the runner.
  GameObject& runner = Box("Runner", {0, 0, 0}, {1, 1, 1}, false);
  Body(runner, true);
  GameObject& gate = Box("Gate", {0, 0, 5}, {4, 4, 1}, true);
  GameObject& trap = Box("Trap", {0, 0, 200}, {4, 4, 1}, true);
  gate.GetComponent<TriggerProbe>()->onEnter = [&](TriggerProbe&, Collider&) {
    trap.transform().SetPosition(runner.transform().position());
  };
  Physics::Step(0.02f);
  runner.transform().SetPosition({0, 0, 5});
  Physics::Step(0.02f);
  EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"Runner<-Gate", "Gate<-Runner"}));
  Physics::Step(0.02f);
  EXPECT_EQ(TriggerProbe::Log(),
            (std::vector<std::string>{"Runner<-Gate", "Gate<-Runner", "Runner<-Trap", "Trap<-Runner"}));

  // A static trigger re-parented under a body becomes one of its colliders: it now meets the
  // static triggers, which two statics never do.
  TriggerProbe::Log().clear();
  Box("Zone", {50, 0, 0}, {4, 4, 4}, true);
  GameObject& sensor = Box("Sensor", {-50, 0, 0}, {1, 1, 1}, true);
  GameObject& mover = GameObject::Create("Mover");
  mover.transform().SetPosition({100, 0, 0});
  Body(mover, true);
  Physics::Step(0.02f);
  EXPECT_TRUE(TriggerProbe::Log().empty());
  sensor.transform().SetParent(&mover.transform(), false);
  Physics::Step(0.02f);
  EXPECT_EQ(sensor.GetComponent<Collider>()->attachedRigidbody(), mover.GetComponent<Rigidbody>());
  EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"Zone<-Sensor", "Sensor<-Zone"}));
}

TEST_F(PhysicsTest, SortedLookupAgreesWithTestingEveryPair) {
  // Statics of mixed sizes (a few outsized) along x, some moving now and then; a body that jumps
  // and creeps about. Each step's enters must be exactly the overlaps that began, by brute force.
  Random::InitState(5);
  std::vector<GameObject*> statics;
  for (int i = 0; i < 120; ++i) {
    const float len = i % 40 == 0 ? 150.0f : Random::Range(0.2f, 6.0f);
    statics.push_back(&Box(fmt::format("S{}", i), {Random::Range(0.0f, 500.0f), Random::Range(-2.0f, 2.0f), 0},
                           {len, Random::Range(0.5f, 3.0f), 2}, true));
  }
  GameObject& body = Box("Body", {0, 0, 0}, {3, 1, 1}, false);
  Body(body, true);
  std::set<std::string> before;
  std::vector<std::string> seen;
  body.GetComponent<TriggerProbe>()->onEnter = [&](TriggerProbe&, Collider& o) { seen.push_back(o.gameObject().name); };
  for (int step = 0; step < 600; ++step) {
    Vector3 p = body.transform().position();
    if (step % 7 == 0)
      p = {Random::Range(-10.0f, 510.0f), Random::Range(-3.0f, 3.0f), 0};
    else
      p.x += Random::Range(-2.0f, 2.0f);
    body.transform().SetPosition(p);
    if (step % 5 == 0) {
      GameObject& s = *statics[static_cast<std::size_t>(Random::Range(0, 120))];
      s.transform().SetPosition(s.transform().position() + Vector3(Random::Range(-40.0f, 40.0f), 0, 0));
    }
    seen.clear();
    Physics::Step(0.02f);
    std::set<std::string> now, began;
    const Bounds& b = body.GetComponent<Collider>()->bounds();
    for (GameObject* s : statics)
      if (b.Intersects(s->GetComponent<Collider>()->bounds())) now.insert(s->name);
    for (const std::string& n : now)
      if (!before.count(n)) began.insert(n);
    ASSERT_EQ(std::set<std::string>(seen.begin(), seen.end()), began) << "step " << step;
    ASSERT_EQ(seen.size(), began.size()) << "step " << step;
    before = now;
  }
}

TEST_F(PhysicsTest, KinematicFollowerThroughAHundredTriggersHitsEachOnce) {
  GameObject& track = GameObject::Create("Track");
  track.AddComponent<SplineComputer>().SetPoints({{0, 0, 0}, {0, 0, 600}, {0, 0, 1250}});
  std::vector<GameObject*> gates;
  for (int i = 0; i < 100; ++i)
    gates.push_back(&Box(fmt::format("Gate{}", i), {0, 0, 12.0f * (i + 1)}, {36, 10, 1}, true));
  GameObject& runner = Box("Runner", {0, 0, 0}, {1, 2, 1}, false);
  Body(runner, true);
  auto& follower = runner.AddComponent<SplineFollower>();
  follower.spline = track.GetComponent<SplineComputer>();
  follower.followSpeed = 48;
  follower.motion.offset = {5, 0};
  Frames(60 * 27);
  EXPECT_TRUE(follower.reachedEnd());
  EXPECT_EQ(Enters(runner), 100);
  for (GameObject* g : gates) EXPECT_EQ(Enters(*g), 1) << g->name;
  follower.followSpeed = -72;  // and back to the start, faster
  Frames(60 * 18);
  EXPECT_FLOAT_EQ(follower.distance, 0.0f);
  EXPECT_EQ(Enters(runner), 200);
  for (GameObject* g : gates) EXPECT_EQ(Enters(*g), 2) << g->name;
}

TEST_F(PhysicsTest, FallingBodyComesToRestOnTheGroundPlane) {
  Physics::SetGround(true, 0);
  GameObject& card = GameObject::Create("Card");
  card.transform().SetPosition({0, 5, 0});
  card.AddComponent<Collider>().size = {1, 0.2f, 1.4f};
  auto& rb = Body(card, false);
  rb.AddForce({3, 0, 0}, ForceMode::VelocityChange);
  Frames(60);
  EXPECT_TRUE(rb.grounded());
  EXPECT_NEAR(card.transform().position().y, 0.1f, 1e-4f);  // its box sits on the plane
  EXPECT_EQ(rb.velocity.y, 0.0f);
  Frames(120);  // friction settles the slide
  EXPECT_EQ(rb.velocity, Vector3(0, 0, 0));
  const Vector3 rest = card.transform().position();
  Frames(30);
  EXPECT_EQ(card.transform().position(), rest);
  EXPECT_GT(rest.x, 0.5f);
  // An impulse wakes it up again.
  rb.AddForce({0, 4, 0}, ForceMode::Impulse);
  Frames(3);
  EXPECT_GT(card.transform().position().y, 0.2f);
}

TEST_F(PhysicsTest, ForceModesAndKinematicBodies) {
  GameObject& go = GameObject::Create("Card");
  auto& rb = Body(go, false);
  rb.mass = 2;
  rb.useGravity = false;
  rb.AddForce({0, 10, 0}, ForceMode::Impulse);
  EXPECT_EQ(rb.velocity, Vector3(0, 5, 0));
  rb.AddForce({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_EQ(rb.velocity, Vector3(1, 5, 0));
  rb.AddForce({0, 0, 100}, ForceMode::Force);  // 50 units/s² over one step of 0.02 s
  Physics::Step(0.02f);
  EXPECT_NEAR(rb.velocity.z, 1.0f, 1e-5f);
  EXPECT_NEAR(go.transform().position().y, 0.1f, 1e-5f);

  rb.isKinematic = true;
  rb.velocity = {};
  rb.AddForce({0, 10, 0}, ForceMode::Impulse);
  EXPECT_EQ(rb.velocity, Vector3(0, 0, 0));
  rb.MovePosition({3, 3, 3});
  Physics::Step(0.02f);
  EXPECT_EQ(go.transform().position(), Vector3(3, 3, 3));
}

// A table: a solid box. A thin card body on top of it.
struct SolidTest : PhysicsTest {
  static GameObject& Table(Vector3 pos = {0, -1, 0}, Vector3 size = {10, 2, 8}) {
    GameObject& go = GameObject::Create("Table");
    go.transform().SetPosition(pos);
    go.AddComponent<Collider>().size = size;
    return go;
  }
  static Rigidbody& Card(Vector3 pos, Transform* parent = nullptr) {
    GameObject& go = GameObject::Create("Card", parent);
    go.transform().SetPosition(pos);
    go.AddComponent<Collider>().size = {1, 0.1f, 1.5f};
    return Body(go, false);
  }
};

TEST_F(SolidTest, AThrownCardLandsOnTheTopRestsThereAndAnImpulseSendsItOff) {
  Table();
  Rigidbody& card = Card({0, 4, -3});
  card.AddForce({1, 0, 2}, ForceMode::VelocityChange);
  Frames(60);
  EXPECT_TRUE(card.grounded());
  EXPECT_EQ(card.support()->gameObject().name, "Table");
  EXPECT_NEAR(card.transform().position().y, 0.05f, 1e-4f);  // its box sits on the top face
  Frames(60);
  EXPECT_EQ(card.velocity, Vector3(0, 0, 0));
  const Vector3 rest = card.transform().position();
  EXPECT_GT(rest.z, -3.0f);
  Frames(30);
  EXPECT_EQ(card.transform().position(), rest);

  card.AddForce({0, 5, -20}, ForceMode::Impulse);
  Frames(120);
  EXPECT_FALSE(card.grounded());
  EXPECT_LT(card.transform().position().y, -5.0f);  // off the edge and falling past the table
}

TEST_F(SolidTest, TheFaceABodyCameThroughDecidesThePush) {
  Table();
  // From the side: stopped at the side face, falls on along it (the table does not hold it up).
  Rigidbody& side = Card({-7, -0.5f, 0});
  side.useGravity = false;
  side.AddForce({40, 0, 0}, ForceMode::VelocityChange);
  Physics::Step(0.02f);
  Physics::Step(0.02f);
  EXPECT_NEAR(side.transform().position().x, -5.5f, 1e-4f);
  EXPECT_EQ(side.velocity.x, 0.0f);
  EXPECT_FALSE(side.grounded());
  // From below: stopped under the bottom face.
  Rigidbody& below = Card({3, -2.5f, 0});
  below.useGravity = false;
  below.AddForce({0, 30, 0}, ForceMode::VelocityChange);
  Physics::Step(0.02f);
  Physics::Step(0.02f);
  EXPECT_NEAR(below.transform().position().y, -2.05f, 1e-4f);
  EXPECT_EQ(below.velocity.y, 0.0f);
  // Already inside (the box was moved onto it): out by the shallowest face, here the top.
  Rigidbody& inside = Card({2, -0.2f, 1});
  Physics::Step(0.02f);
  EXPECT_NEAR(inside.transform().position().y, 0.05f, 1e-4f);
  EXPECT_TRUE(inside.grounded());
  // A trigger stops nothing.
  Box("Zone", {10, 0, 0}, {2, 2, 2}, true);
  Rigidbody& through = Card({10, 3, 0});
  Frames(60);
  EXPECT_LT(through.transform().position().y, -1.5f);
}

TEST_F(SolidTest, CardsOnATurningTableTurnWithItAndStayOnTop) {
  GameObject& table = Table();
  Rigidbody& card = Card({2, 1, 3}, &table.transform());
  Frames(60);
  ASSERT_TRUE(card.grounded());
  const Vector3 local = card.transform().localPosition();
  // Half a turn about the table's own Y axis, a little each fixed step (as a game routine does).
  for (int i = 0; i < 50; ++i) {
    table.transform().Rotate({0, 1, 0}, 3.6f);
    Physics::Step(0.02f);
  }
  const Vector3 p = card.transform().position();
  EXPECT_NEAR(p.x, -2.0f, 1e-3f);
  EXPECT_NEAR(p.z, -3.0f, 1e-3f);
  EXPECT_NEAR(p.y, 0.05f, 1e-3f);
  EXPECT_NEAR(card.transform().localPosition().x, local.x, 1e-3f);
  EXPECT_NEAR(card.transform().localPosition().z, local.z, 1e-3f);
  EXPECT_TRUE(card.grounded());

  // A resting body that is not the table's child goes along when its support moves away under it.
  Rigidbody& loose = Card({-3, 0.05f, -2});
  Frames(30);
  ASSERT_TRUE(loose.grounded());
  table.transform().SetPosition({0, -20, 0});
  Frames(10);
  EXPECT_FALSE(loose.grounded());
  EXPECT_LT(loose.transform().position().y, 0.0f);
}

TEST_F(SolidTest, FrictionOfTheSurfaceSetsHowFarACardSlides) {
  GameObject& slick = Table({0, -1, 0}, {40, 2, 4});
  slick.GetComponent<Collider>()->friction = 0.1f;
  GameObject& rough = Table({0, -1, 10}, {40, 2, 4});
  rough.GetComponent<Collider>()->friction = 2.0f;
  Rigidbody& a = Card({0, 0.05f, 0});
  Rigidbody& b = Card({0, 0.05f, 10});
  a.AddForce({5, 0, 0}, ForceMode::VelocityChange);
  b.AddForce({5, 0, 0}, ForceMode::VelocityChange);
  Frames(300);
  // v² / (2 mu g): 12.7 on the slick top, 0.64 on the rough one.
  EXPECT_NEAR(a.transform().position().x, 12.74f, 0.6f);
  EXPECT_NEAR(b.transform().position().x, 0.64f, 0.12f);
}

}  // namespace
}  // namespace cr::test
