#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/Launcher.h"
#include "engine/scene/Application.h"
#include "services/Services.h"
#include "services/save/SaveStore.h"

namespace cr::test {
namespace {

// The engine and the services know no game: the launcher names it. A player's progress stays
// where earlier builds kept it.
TEST(LauncherTest, TheGamesIdentityReachesTheEngineAndTheDefaultStore) {
  namespace fs = std::filesystem;
  struct Env {
    const char* name;
    std::optional<std::string> saved;
    explicit Env(const char* n) : name(n) {
      if (const char* v = std::getenv(n)) saved = v;
    }
    ~Env() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
  } xdg("XDG_DATA_HOME"), home("HOME");
  const fs::path dir = fs::temp_directory_path() / ("cr-launcher-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ::setenv("HOME", dir.c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  {
    Launcher launcher(LaunchOptions{});
    EXPECT_EQ(Application::identifier(), "com.cardrunner.game");
    std::string error;
    ASSERT_TRUE(launcher.OpenStore(error)) << error;
    EXPECT_EQ(Services::save().Path(), (dir / ".local/share/cardrunner/save.db").string());
    EXPECT_TRUE(fs::exists(dir / ".local/share/cardrunner/save.db"));
  }
  Services::Reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cr::test
