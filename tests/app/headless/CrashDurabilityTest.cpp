// Crash durability, action by action: a child process plays the real game with the autopilot on a
// real store file and is killed with SIGKILL at a random instant, sometimes just as a commit
// begins so that the kill lands inside it. The parent then opens the file and finds exactly a
// state that the game committed whole: a stage's "StageNum" never without that stage's copies,
// nothing half-way between two actions.
//
// The states a run commits come from a run that is not killed (same seed: the run repeats exactly).
// CR_CRASH_TRIALS sets the number of trials (50 by default; the long run uses 1000).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "engine/core/Debug.h"
#include "services/Services.h"
#include "services/save/SaveStore.h"
#include "tests/support/HeadlessOptions.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

constexpr int kStages = 3;
constexpr std::uint64_t kSeed = 11;

// The child: plays kStages stages on `path`. Before each commit it writes the store's coming state
// to `statesFd` (the reference run) or one byte to `beatFd` (a trial), whichever is open.
[[noreturn]] void Play(const std::string& path, int statesFd, int beatFd) {
  Debug::SetEcho(false);
  LaunchOptions o = HeadlessOptions(kSeed, path);
  o.autoplay = true;
  Launcher launcher(o);
  std::string error;
  if (!launcher.OpenStore(error)) ::_exit(3);
  SaveStore& store = Services::save();
  store.SetCommitHook([&store, statesFd, beatFd] {
    if (statesFd >= 0) {
      // The state this commit lands, one record each, with its length first.
      const std::string dump = store.Dump();
      const std::string record = std::to_string(dump.size()) + "\n" + dump;
      if (::write(statesFd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) ::_exit(4);
    }
    if (beatFd >= 0) {
      const char beat = 'c';
      if (::write(beatFd, &beat, 1) != 1) ::_exit(4);
    }
  });
  launcher.SetAutopilot(true);
  launcher.Launch();
  HeadlessLoop loop(launcher);
  while (launcher.autopilotStagesDone() < kStages && loop.ticks() < 60LL * 60 * 10 * kStages) loop.Tick();
  const bool done = launcher.autopilotStagesDone() >= kStages;
  launcher.Shutdown();
  Services::Reset();
  ::_exit(done ? 0 : 5);
}

std::set<std::string> ReadStates(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::set<std::string> states{""};  // before the first commit: nothing
  std::size_t size = 0;
  while (in >> size) {
    in.get();
    std::string dump(size, '\0');
    in.read(dump.data(), static_cast<std::streamsize>(size));
    states.insert(dump);
  }
  return states;
}

int StageOf(const std::string& dump) {
  const auto at = dump.find("StageNum int ");
  return at == std::string::npos ? -1 : std::atoi(dump.c_str() + at + 13);
}

TEST(CrashDurabilityTest, AKilledGameLeavesEachActionWholeOnDisk) {
  const fs::path dir = fs::temp_directory_path() / ("cr-crash-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Cleanup {
    fs::path p;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } cleanup{dir};

  // The reference run: every state it commits, and how long it takes.
  const std::string statesFile = (dir / "states").string();
  const auto t0 = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(statesFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Play((dir / "reference.db").string(), fd, -1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reference run failed: " << status;
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::set<std::string> states = ReadStates(statesFile);
  ASSERT_GE(states.size(), 3u);
  {
    auto reference = SaveStore::Open((dir / "reference.db").string());
    ASSERT_TRUE(reference);
    ASSERT_TRUE(states.count(reference->Dump())) << "the finished run's file is one of its states";
    ASSERT_EQ(StageOf(reference->Dump()), kStages);
  }

  const char* env = std::getenv("CR_CRASH_TRIALS");
  const int trials = env && std::atoi(env) > 0 ? std::atoi(env) : 50;
  std::mt19937 rng(std::random_device{}());
  int killed = 0, killedInCommit = 0, finished = 0;
  std::vector<int> stagesFound(kStages + 2, 0);
  for (int trial = 0; trial < trials; ++trial) {
    const std::string path = (dir / ("trial" + std::to_string(trial) + ".db")).string();
    int beat[2];
    ASSERT_EQ(::pipe(beat), 0);
    const bool inCommit = trial % 2 == 1;
    child = ::fork();
    if (child == 0) {
      ::close(beat[0]);
      Play(path, -1, beat[1]);
    }
    ::close(beat[1]);
    if (inCommit) {
      // Wait for a random commit to begin, then kill within the next 0 to 3 ms: inside the commit
      // or just after it.
      const int commits = static_cast<int>(states.size()) - 1;
      const int target = 1 + static_cast<int>(rng() % static_cast<unsigned>(commits));
      char c;
      for (int seen = 0; seen < target && ::read(beat[0], &c, 1) == 1;) ++seen;
      const timespec pause{0, static_cast<long>(rng() % 3000000)};
      ::nanosleep(&pause, nullptr);
    } else {
      std::uniform_real_distribution<double> when(0.0, 0.8 * runSeconds);
      const double at = when(rng);
      const timespec pause{static_cast<time_t>(at), static_cast<long>((at - static_cast<double>(static_cast<time_t>(at))) * 1e9)};
      ::nanosleep(&pause, nullptr);
    }
    const bool wasAlive = ::kill(child, SIGKILL) == 0;
    ::waitpid(child, &status, 0);
    ::close(beat[0]);
    const bool wasKilled = wasAlive && WIFSIGNALED(status);
    killed += wasKilled;
    killedInCommit += wasKilled && inCommit;
    finished += !wasKilled;

    auto store = SaveStore::Open(path);
    ASSERT_TRUE(store) << "trial " << trial;
    const std::string dump = store->Dump();
    EXPECT_TRUE(states.count(dump)) << "trial " << trial << " found a state no action committed:\n" << dump;
    EXPECT_TRUE(store->Notice().empty()) << "trial " << trial << ": " << store->Notice();
    const int stage = StageOf(dump);
    ++stagesFound[static_cast<std::size_t>(std::clamp(stage + 1, 0, kStages + 1))];
  }
  std::ostringstream figures;
  figures << trials << " trials: " << killed << " killed (" << killedInCommit << " as a commit began), " << finished
          << " ran to the end; stage found:";
  for (std::size_t s = 0; s < stagesFound.size(); ++s) figures << " " << static_cast<int>(s) - 1 << ":" << stagesFound[s];
  RecordProperty("figures", figures.str());
  std::cout << "[ figures  ] " << figures.str() << "\n";
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace cr::test
