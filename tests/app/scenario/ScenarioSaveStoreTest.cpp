// Which store a script or a headless run plays on, and what it says and returns when that store
// cannot be had or does not keep what was saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "ScenarioFixture.h"
#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "services/Services.h"
#include "services/save/SaveStore.h"
#include "tests/support/HeadlessOptions.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

struct ScenarioSaveStoreTest : ScenarioTest {
  void SetUp() override {
    ScenarioTest::SetUp();
    static std::atomic<int> n{0};
    dir = fs::temp_directory_path() / ("cr-scn-store-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::create_directories(dir);
  }
  void TearDown() override {
    Services::Reset();
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
    ScenarioTest::TearDown();
  }
  static ScenarioResult RunOn(const std::string& script, const std::string& savePath) {
    LaunchOptions o;
    o.savePath = savePath;
    ScenarioRunner runner(o, "test.scn");
    runner.SetContent(BuildFixtureGame);
    return runner.Run(script);
  }
  fs::path dir;
};

// A script begins with "reset": without --save it must never reach the player's progress.
TEST_F(ScenarioSaveStoreTest, AScriptWithoutSaveRunsOnAThrowAwayStore) {
  struct Env {
    const char* name;
    std::optional<std::string> saved;
    Env(const char* n, const std::string& value) : name(n) {
      if (const char* v = std::getenv(n)) saved = v;
      ::setenv(n, value.c_str(), 1);
    }
    ~Env() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
  } xdg("XDG_DATA_HOME", dir.string()), home("HOME", dir.string());
  const std::string player = SaveStore::DefaultPath(Launcher::Identity().dataFolder);
  {
    auto store = SaveStore::Open(player);
    ASSERT_TRUE(store);
    store->SaveInt("StageNum", 9);
  }
  const ScenarioResult r = RunOn("reset\nsave-set StageNum int 1\nexpect save StageNum = 1\n", "");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(SaveStore::Open(player)->LoadInt("StageNum", 0), 9) << "the player's progress is untouched";
}

TEST_F(ScenarioSaveStoreTest, AStoreThatCannotBeHadStopsTheScriptWithCodeTwoAndSaysWhy) {
  fs::create_directories(dir / "folder");
  const std::string held = (dir / "held.db").string();
  auto holder = SaveStore::Open(held);
  ASSERT_TRUE(holder);
  struct Case {
    std::string path;
    std::string says;
  };
  for (const Case& c : {Case{(dir / "folder").string(), "there is a folder at that path"},
                        Case{held, "another game is using it (process " + std::to_string(::getpid()) + ")"}}) {
    SCOPED_TRACE(c.path);
    const ScenarioResult r = RunOn("save-set StageNum int 1\nexpect save StageNum = 1\n", c.path);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("cannot open the save store " + c.path + ": " + c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.checks, 0) << "nothing ran";
  }
}

// A read-only store: the script runs on its progress, but what it saves never lands, and the run
// says so and fails instead of passing its persistence check.
TEST_F(ScenarioSaveStoreTest, SavesThatDidNotLandFailTheScriptAndTheHeadlessRun) {
  const std::string path = (dir / "save.db").string();
  {
    auto store = SaveStore::Open(path);
    store->SaveInt("StageNum", 4);
  }
  fs::permissions(path, fs::perms::owner_read);
  const ScenarioResult r = RunOn("expect save StageNum = 4\nsave-set StageNum int 5\n", path);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("\"StageNum\" did not reach the store"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("test.scn: not every save reached the save store " + path), std::string::npos) << r.output;

  Services::Reset();
  Engine::Reset();
  LaunchOptions o = HeadlessOptions(5, path);
  o.stages = 1;
  std::ostringstream out;
  EXPECT_EQ(HeadlessLoop::RunGame(o, out), 1) << out.str();
  EXPECT_NE(out.str().find("not every save reached the save store " + path), std::string::npos) << out.str();
  Services::Reset();  // the run's store holds the file's lock until it is closed
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(SaveStore::Open(path)->LoadInt("StageNum", 0), 4) << "the read-only file was left as it was";
}

}  // namespace
}  // namespace cr::test
