/*
 * Records engine hook calls as "label.Hook" strings in one log for the whole process, so a test
 * can compare their order across several probes. The fixture resets the engine and empties that
 * log before each test, and its Frames then drives the engine by hand with a fixed time step.
 */
#pragma once
// A component that records its hook calls, for tests of the engine's ordering promises.
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace cr::test {

inline std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

class Probe : public MonoBehaviour {
  CR_COMPONENT(Probe)
  std::string label;
  explicit Probe(std::string l = "probe") : label(std::move(l)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }

 private:
  void Note(const char* hook) { HookLog().push_back(label + "." + hook); }
};

struct EngineTest : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
    Debug::Clear();
    // Emptied after the reset, so that entries written by objects the reset tears down don't reach
    // the test.
    HookLog().clear();
  }
  void TearDown() override { Engine::Reset(); }
  static void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(dt);
  }
};

}  // namespace cr::test
