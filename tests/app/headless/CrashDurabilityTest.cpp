// Crash durability, action by action: a child process plays the real game with the autopilot on a
// real store file and is killed with SIGKILL: at a random instant, just as a commit begins (so that
// the kill lands inside it), or at a random frame of a stage's end (from the result screen through
// the pack progress panel and the packs to the next scene). The parent then opens the file and
// finds exactly a state that the game committed whole: a stage's "StageNum" never without that
// stage's copies, nothing half-way between two actions.
//
// The states a run commits come from a run that is not killed (same seed: the run repeats exactly).
// That run also shows that a stage's end is one action: every commit made while its screens are up
// is the stage step itself, so the run's copies, the pack bar's third and the packs' cards never
// reach the store before "StageNum" does (killed before it, the stage is replayed and paid once).
//
// CR_CRASH_TRIALS sets the number of trials (50 by default; the long run uses 1000). CR_CRASH_SEED
// seeds the choice of kill instants (printed at the start; by default a fresh one each run), so a
// failing trial can be chosen again: a kill at a frame repeats exactly, a kill at an instant as
// closely as the clock allows.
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
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/collection/GachaScript.h"
#include "game/flow/UIManager.h"
#include "services/Services.h"
#include "services/save/SaveStore.h"
#include "tests/support/HeadlessOptions.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

constexpr int kStages = 3;
constexpr std::uint64_t kSeed = 11;

bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

// A stage's end is on screen: a result screen, the pack progress panel, a pack after a run or the
// reward panel offering a second one.
bool StageEndOnScreen() {
  const UIManager* ui = UIManager::Instance();
  if (!ui) return false;
  if (Shown(ui->EngindUI) || Shown(ui->EndingUITwo) || Shown(ui->RewardPanel)) return true;
  if (const GameObject* panel = Engine::Get().FindIncludingInactive("CardPackPanel");
      panel && panel->activeInHierarchy())
    return true;
  const GachaScript* pack = ui->GachaCanvas ? ui->GachaCanvas->GetComponent<GachaScript>() : nullptr;
  return Shown(ui->GachaCanvas) && pack && !pack->_isCardPackButton;
}

struct Outlets {
  int states = -1;            // the reference run: each commit's coming state, with whether a stage's end is up
  int windows = -1;           // the reference run: the first and last frame of each stage's end, one line each
  int beat = -1;              // a trial: one byte before each commit
  long long killAtTick = -1;  // a trial: the frame at which the child kills itself
};

void WriteAll(int fd, const std::string& bytes) {
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ::_exit(4);
}

// The child: plays kStages stages on `path`, reporting to the outlets that are open.
[[noreturn]] void Play(const std::string& path, const Outlets& out) {
  Debug::SetEcho(false);
  LaunchOptions o = HeadlessOptions(kSeed, path);
  o.autoplay = true;
  Launcher launcher(o);
  std::string error;
  if (!launcher.OpenStore(error)) ::_exit(3);
  SaveStore& store = Services::save();
  store.SetCommitHook([&store, out] {
    if (out.states >= 0) {
      // The state this commit lands, one record each, with its length and where it was made first.
      const std::string dump = store.Dump();
      WriteAll(out.states, std::to_string(dump.size()) + (StageEndOnScreen() ? " end\n" : " run\n") + dump);
    }
    if (out.beat >= 0) WriteAll(out.beat, "c");
  });
  launcher.SetAutopilot(true);
  launcher.Launch();
  HeadlessLoop loop(launcher);
  long long windowStart = -1;
  while (launcher.autopilotStagesDone() < kStages && loop.ticks() < 60LL * 60 * 10 * kStages) {
    if (loop.ticks() == out.killAtTick) ::raise(SIGKILL);
    loop.Tick();
    if (out.windows < 0) continue;
    const bool up = StageEndOnScreen();
    if (up && windowStart < 0) windowStart = loop.ticks();
    if (!up && windowStart >= 0) {
      WriteAll(out.windows, std::to_string(windowStart) + " " + std::to_string(loop.ticks()) + "\n");
      windowStart = -1;
    }
  }
  const bool done = launcher.autopilotStagesDone() >= kStages;
  launcher.Shutdown();
  Services::Reset();
  ::_exit(done ? 0 : 5);
}

struct Commit {
  std::string dump;
  bool atStageEnd = false;
};

std::vector<Commit> ReadCommits(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<Commit> commits;
  std::size_t size = 0;
  std::string where;
  while (in >> size >> where) {
    in.get();
    Commit c;
    c.dump.assign(size, '\0');
    in.read(c.dump.data(), static_cast<std::streamsize>(size));
    c.atStageEnd = where == "end";
    commits.push_back(std::move(c));
  }
  return commits;
}

std::vector<std::pair<long long, long long>> ReadWindows(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::pair<long long, long long>> windows;
  long long first = 0, last = 0;
  while (in >> first >> last) windows.emplace_back(first, last);
  return windows;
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

  // The reference run: every state it commits, where, and how long it takes.
  const std::string statesFile = (dir / "states").string();
  const std::string windowsFile = (dir / "windows").string();
  const auto t0 = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    Outlets out;
    out.states = ::open(statesFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    out.windows = ::open(windowsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Play((dir / "reference.db").string(), out);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reference run failed: " << status;
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::vector<Commit> commits = ReadCommits(statesFile);
  std::set<std::string> states{""};  // before the first commit: nothing
  for (const Commit& c : commits) states.insert(c.dump);
  ASSERT_GE(states.size(), 3u);
  {
    auto reference = SaveStore::Open((dir / "reference.db").string());
    ASSERT_TRUE(reference);
    ASSERT_TRUE(states.count(reference->Dump())) << "the finished run's file is one of its states";
    ASSERT_EQ(StageOf(reference->Dump()), kStages);
  }
  // A stage's end is one action: while its screens are up, the only commit is the stage step.
  int stageEndCommits = 0;
  for (std::size_t i = 0; i < commits.size(); ++i) {
    if (!commits[i].atStageEnd) continue;
    ++stageEndCommits;
    const int before = i == 0 ? -1 : StageOf(commits[i - 1].dump);
    EXPECT_EQ(StageOf(commits[i].dump), before + 1)
        << "commit " << i << " was made at a stage's end without the stage step:\n"
        << commits[i].dump;
  }
  EXPECT_EQ(stageEndCommits, kStages) << "one commit for each stage's end";
  const auto windows = ReadWindows(windowsFile);
  ASSERT_EQ(windows.size(), static_cast<std::size_t>(kStages)) << "a stage's end for each stage";

  const char* seedEnv = std::getenv("CR_CRASH_SEED");
  const unsigned seed =
      seedEnv && *seedEnv ? static_cast<unsigned>(std::strtoul(seedEnv, nullptr, 10)) : std::random_device{}();
  std::cout << "[ seed     ] CR_CRASH_SEED=" << seed << " (set it to choose the same kills again)\n";
  RecordProperty("seed", std::to_string(seed));

  const char* env = std::getenv("CR_CRASH_TRIALS");
  const int trials = env && std::atoi(env) > 0 ? std::atoi(env) : 50;
  std::mt19937 rng(seed);
  int killed = 0, killedInCommit = 0, killedAtStageEnd = 0, finished = 0;
  std::vector<int> stagesFound(kStages + 2, 0);
  for (int trial = 0; trial < trials; ++trial) {
    const std::string path = (dir / ("trial" + std::to_string(trial) + ".db")).string();
    int beat[2];
    ASSERT_EQ(::pipe(beat), 0);
    // By turns: at a random instant, as a commit begins, at a random frame of a stage's end.
    const int kind = trial % 3;
    const bool inCommit = kind == 1;
    const bool atStageEnd = kind == 2;
    std::string plan;
    Outlets out;
    if (atStageEnd) {
      const auto& [first, last] = windows[rng() % windows.size()];
      out.killAtTick = first + static_cast<long long>(rng() % static_cast<unsigned>(last - first + 1));
      plan = "killed at frame " + std::to_string(out.killAtTick) + ", in the stage's end of frames " +
             std::to_string(first) + " to " + std::to_string(last);
    }
    child = ::fork();
    if (child == 0) {
      ::close(beat[0]);
      out.beat = beat[1];
      Play(path, out);
    }
    ::close(beat[1]);
    if (inCommit) {
      // Wait for a random commit to begin, then kill within the next 0 to 3 ms: inside the commit
      // or just after it.
      const int count = static_cast<int>(commits.size());
      const int target = 1 + static_cast<int>(rng() % static_cast<unsigned>(count));
      const long delay = static_cast<long>(rng() % 3000000);
      char c;
      for (int seen = 0; seen < target && ::read(beat[0], &c, 1) == 1;) ++seen;
      const timespec pause{0, delay};
      ::nanosleep(&pause, nullptr);
      plan = "killed " + std::to_string(delay / 1000) + " us after commit " + std::to_string(target) + " began";
    } else if (!atStageEnd) {
      std::uniform_real_distribution<double> when(0.0, 0.8 * runSeconds);
      const double at = when(rng);
      const timespec pause{static_cast<time_t>(at), static_cast<long>((at - static_cast<double>(static_cast<time_t>(at))) * 1e9)};
      ::nanosleep(&pause, nullptr);
      plan = "killed " + std::to_string(at) + " s into the run";
    } else {
      char c;
      while (::read(beat[0], &c, 1) == 1) {
      }
    }
    const bool wasAlive = ::kill(child, SIGKILL) == 0;
    ::waitpid(child, &status, 0);
    ::close(beat[0]);
    const bool wasKilled = wasAlive && WIFSIGNALED(status);
    killed += wasKilled;
    killedInCommit += wasKilled && inCommit;
    killedAtStageEnd += wasKilled && atStageEnd;
    finished += !wasKilled;

    auto store = SaveStore::Open(path);
    ASSERT_TRUE(store) << "trial " << trial << " (" << plan << ")";
    const std::string dump = store->Dump();
    EXPECT_TRUE(states.count(dump)) << "trial " << trial << " (" << plan << ") found a state no action committed:\n"
                                    << dump;
    EXPECT_TRUE(store->Notice().empty()) << "trial " << trial << " (" << plan << "): " << store->Notice();
    const int stage = StageOf(dump);
    ++stagesFound[static_cast<std::size_t>(std::clamp(stage + 1, 0, kStages + 1))];
  }
  std::ostringstream figures;
  figures << trials << " trials: " << killed << " killed (" << killedInCommit << " as a commit began, "
          << killedAtStageEnd << " at a stage's end), " << finished << " ran to the end; stage found:";
  for (std::size_t s = 0; s < stagesFound.size(); ++s) figures << " " << static_cast<int>(s) - 1 << ":" << stagesFound[s];
  RecordProperty("figures", figures.str());
  std::cout << "[ figures  ] " << figures.str() << "\n";
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace cr::test
