// One frame of a scene shaped like a runner stage: 500 objects, of which 100 box triggers along a
// 1,200-unit track, one kinematic runner following the track's spline through them at 48 units a
// second, 20 rigid bodies dropped onto the ground plane (thrown up again every 5 s), 50 routines
// waiting 0.1 s in a loop, and plain objects for the rest. 60 frames and 50 fixed steps a second.
// Each iteration plays 100 simulated seconds (6,000 frames) and reports per-frame figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Spline.h"

namespace cr {
namespace {

class Ticker : public MonoBehaviour {
  CR_COMPONENT(Ticker)
  int ticks = 0;
  void Start() override { StartCoroutine(Loop()); }
  Routine Loop() {
    while (true) {
      co_await WaitForSeconds{0.1f};
      ++ticks;
    }
  }
};

class GateCounter : public MonoBehaviour {
  CR_COMPONENT(GateCounter)
  static inline long long enters = 0;
  void OnTriggerEnter(Collider& other) override {
    if (other.CompareTag("Player")) ++enters;
  }
};

struct Stage {
  SplineFollower* follower = nullptr;
  std::vector<Rigidbody*> cards;
  int objects = 0;

  Stage() {
    Engine::Reset();
    Debug::SetEcho(false);
    Physics::SetGround(true, 0);
    GameObject& map = GameObject::Create("Map");
    ++objects;
    // A track that winds a little, so the spline is not a straight line.
    std::vector<Vector3> pts;
    for (int i = 0; i <= 24; ++i) pts.push_back({(i % 2 ? 6.0f : -6.0f), 0, 50.0f * static_cast<float>(i)});
    map.AddComponent<SplineComputer>().SetPoints(pts);
    auto& spline = *map.GetComponent<SplineComputer>();
    for (int i = 0; i < 100; ++i) {
      GameObject& gate = GameObject::Create("Gate" + std::to_string(i), map);
      const SplineSample s = spline.Evaluate(12.0f * static_cast<float>(i) + 6.0f);
      gate.transform().SetPosition(s.position);
      auto& c = gate.AddComponent<Collider>();
      c.isTrigger = true;
      c.size = {36, 10, 1};
      gate.AddComponent<GateCounter>();
      ++objects;
    }
    GameObject& runner = GameObject::Create("Runner");
    runner.tag = "Player";
    runner.AddComponent<Collider>().size = {1, 2, 1};
    runner.AddComponent<Rigidbody>().isKinematic = true;
    follower = &runner.AddComponent<SplineFollower>();
    follower->spline = spline;
    follower->followSpeed = 48;
    ++objects;
    for (int i = 0; i < 20; ++i) {
      GameObject& card = GameObject::Create("Card" + std::to_string(i));
      card.transform().SetPosition({static_cast<float>(i) - 10.0f, 3.0f + 0.5f * static_cast<float>(i % 5), -20});
      card.AddComponent<Collider>().size = {1, 0.05f, 1.4f};
      cards.push_back(&card.AddComponent<Rigidbody>());
      ++objects;
    }
    for (int i = 0; i < 50; ++i) {
      GameObject::Create("Routine" + std::to_string(i)).AddComponent<Ticker>();
      ++objects;
    }
    while (objects < 500) {
      GameObject::Create("Prop" + std::to_string(objects), map);
      ++objects;
    }
  }
  ~Stage() { Engine::Reset(); }

  void Frame(long long frame) {
    if (follower->reachedEnd()) follower->SetDistance(0);  // run the track again
    if (frame % 300 == 0)
      for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i]->AddForce({0.5f * static_cast<float>(i % 3) - 0.5f, 6, 1}, ForceMode::VelocityChange);
    Engine::Get().Frame(1.0 / 60);
  }
};

void BM_RunnerStageFrame(benchmark::State& state) {
  Stage stage;
  constexpr int kFrames = 6000;
  std::vector<double> times;
  times.reserve(kFrames);
  std::vector<double> medians;
  long long frame = 0;
  const long long entersBefore = GateCounter::enters;
  double total = 0, worst = 0;
  for (auto _ : state) {
    times.clear();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      stage.Frame(frame++);
      const auto t1 = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    medians.push_back(times[times.size() / 2]);
    for (double t : times) total += t;
    worst = std::max(worst, times[times.size() * 99 / 100]);
  }
  std::sort(medians.begin(), medians.end());
  const double frames = static_cast<double>(frame);
  state.counters["frame_median_us"] = medians[medians.size() / 2];
  state.counters["frame_mean_us"] = total / frames;
  state.counters["frame_p99_us"] = worst;
  state.counters["trigger_enters_per_100s"] =
      static_cast<double>(GateCounter::enters - entersBefore) / static_cast<double>(medians.size());
  state.counters["fixed_steps_per_100s"] =
      static_cast<double>(Time::fixedStepCount) / static_cast<double>(medians.size());
  state.counters["objects"] = stage.objects;
}
BENCHMARK(BM_RunnerStageFrame)->Unit(benchmark::kMillisecond);

// The physics share of the same stage: one fixed step's spline move and Physics::Step, without the
// frame loop around them.
void BM_RunnerStagePhysicsStep(benchmark::State& state) {
  Stage stage;
  Engine::Get().Frame(1.0 / 60);  // Start and the first placement
  const long long entersBefore = GateCounter::enters;
  long long step = 0;
  for (auto _ : state) {
    SplineFollower& f = *stage.follower;
    if (f.reachedEnd()) f.SetDistance(0);
    f.SetDistance(f.distance + 48 * 0.02f);
    if (step++ % 250 == 0)
      for (Rigidbody* rb : stage.cards) rb->AddForce({0, 6, 1}, ForceMode::VelocityChange);
    Physics::Step(0.02f);
  }
  state.counters["trigger_enters"] = static_cast<double>(GateCounter::enters - entersBefore);
}
BENCHMARK(BM_RunnerStagePhysicsStep);

// A runner's pose as each fixed step sees it: the root follows the track (a new position and
// turn), and the body under it, with its trigger, is asked where it is now.
void BM_TransformChainRecompute(benchmark::State& state) {
  Engine::Reset();
  GameObject& runner = GameObject::Create("Runner");
  GameObject& body = GameObject::Create("Body", runner);
  body.transform().SetLocalPosition({0, 0.5f, 0});
  float d = 0;
  for (auto _ : state) {
    d += 0.96f;
    runner.transform().SetPosition({std::sin(d * 0.01f) * 6.0f, 0, d});
    runner.transform().SetRotation(math::Euler(0, std::cos(d * 0.01f) * 20.0f, 0));
    benchmark::DoNotOptimize(body.transform().position());
  }
  Engine::Reset();
}
BENCHMARK(BM_TransformChainRecompute);

}  // namespace
}  // namespace cr
