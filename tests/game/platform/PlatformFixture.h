#pragma once
// A fresh engine, save store and set of simulated platform services for each test, a main-thread
// drain at the start of every frame (as the launcher installs), and Tick(): the services' clocks,
// then one engine frame of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/GameSettings.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/analytics/SimulatedAnalytics.h"
#include "services/dispatch/MainThreadDispatcher.h"
#include "services/review/SimulatedReview.h"
#include "services/settings/Settings.h"
#include "services/social/SimulatedSocial.h"

namespace cr::test {

struct PlatformFixture : ::testing::Test {
  static constexpr double kFrame = 1.0 / 60.0;
  std::shared_ptr<SimulatedReview> review;
  std::shared_ptr<SimulatedAnalytics> analytics;
  std::shared_ptr<SimulatedSocial> social;

  void SetUp() override {
    Engine::Reset();
    Application::Reset();
    Services::Reset();
    PlatformServices::Reset();
    Debug::SetEcho(false);
    Debug::Clear();
    MainThreadDispatcher::ResetForTests();
    Engine::Get().AddFrameStartAction([] { MainThreadDispatcher::Instance().Drain(); });
    Settings::Set(GameSettingsDefaults());
    review = std::make_shared<SimulatedReview>(&Services::save());
    analytics = std::make_shared<SimulatedAnalytics>("", "");
    social = std::make_shared<SimulatedSocial>();
    PlatformServices::SetReview(review);
    PlatformServices::SetAnalytics(analytics);
    PlatformServices::SetSocial(social);
  }
  void TearDown() override {
    Engine::Reset();
    PlatformServices::Reset();
    Services::Reset();
    MainThreadDispatcher::ResetForTests();
    Settings::Reset();
  }

  // Loads a scene of that name built by `build`.
  static void LoadScene(const std::string& name, std::function<void()> build) {
    SceneManager::SetBuildList({{name, std::move(build)}});
    SceneManager::LoadScene(name);
  }
  void Tick() {
    PlatformServices::Advance(kFrame);
    Engine::Get().Frame(kFrame);
  }
  void RunFor(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) Tick();
  }
  static int Count(const std::string& text, LogLevel level = LogLevel::Info) {
    int n = 0;
    for (const LogEntry& e : Debug::Since(0))
      if (e.level == level && e.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace cr::test
