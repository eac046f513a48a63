/*
 * Plays a parsed script against one launcher and a headless frame loop, turning each command into
 * calls on the launcher, input, save store or field registry. A per-run state object holds the
 * launcher, the loop, the log window and the growing result, while input, log and services are
 * reached through static calls. Run parses first, then opens the store, applies defaults, executes
 * the commands in order, finishes pending saves and prints the verdict. Failures are counted and
 * reported as they occur, and the exit code is worked out from that count at the end.
 */
#include "app/scenario/ScenarioRunner.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/ServiceDialogs.h"
#include "app/headless/HeadlessLoop.h"
#include "app/options/ScriptLexer.h"
#include "app/render/Screenshot.h"
#include "app/scenario/ConditionEvaluator.h"
#include "app/scenario/ScenarioParser.h"
#include "app/scenario/TreeDump.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/analytics/SimulatedAnalytics.h"
#include "services/save/SaveStore.h"

namespace cr {
namespace {

using Kind = ScenarioCommand::Kind;
// The log ring keeps this many lines, so `dump log` of a long script still starts at its launch.
constexpr std::size_t kLogLines = 1 << 17;
// Pinch fingers start this far from the screen centre, on either side.
constexpr float kPinchHalfSpan = 100;

// Walks up the parents from the candidate until it meets the root or runs out. Tap uses it so that
// a hit on a label inside a button counts as a hit on the button; a hit on the button while the
// label was asked for does not.
bool IsSelfOrBelow(const GameObject& candidate, const GameObject& root) {
  for (const GameObject* g = &candidate; g;
       g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
    if (g == &root) return true;
  return false;
}

Vector2 ScreenCentre() { return {Screen::width * 0.5f, Screen::height * 0.5f}; }

}  // namespace

// Lives for one Run and borrows the runner, which must outlive it. The launcher is declared before
// the loop because the loop is built on it, and members are initialised in declaration order.
struct ScenarioRunner::State {
  const ScenarioRunner& owner;
  Launcher launcher;
  HeadlessLoop loop{launcher};
  ScenarioResult result;
  // Log sequence number from which log conditions look. A launch can only move it forward; mark
  // sets it to the latest entry.
  std::uint64_t windowStart = 0;
  // Tells the evaluator that the window was opened by a mark and not by a launch.
  bool windowFromMark = false;

  State(const ScenarioRunner& o, LaunchOptions options) : owner(o), launcher(std::move(options)) {}

  // The one way out for text: the stored output and the sink get the same pieces in the same
  // order.
  void Print(std::string_view text) {
    result.output += text;
    if (owner.sink_) owner.sink_(text);
  }
  // One line of the report: what the script or the game gave is quoted with its control bytes
  // escaped, so a line stays one line and a terminal shows it as written.
  void Report(std::string_view line) { Print(ScriptLexer::Printable(line) + "\n"); }
  // Counts and reports, but does not stop anything: the caller must return or break itself. It
  // returns void so that other void methods can write "return Fail(...)".
  void Fail(const ScenarioCommand& c, std::string_view why) {
    ++result.failures;
    Report(fmt::format("{}:{}: {} \u2014 {}", owner.fileName_, c.line, c.source, why));
  }

  // Whether this is a relaunch has to be asked before launching, since the answer changes
  // afterwards. A mark made before the first launch keeps its flag, while a relaunch drops it.
  // With a mark at 40 and a launch at 55, the window starts at 55.
  void Launch() {
    const bool relaunch = launcher.launched();
    launcher.Launch();
    windowStart = std::max(windowStart, launcher.launchLogSeq());
    if (relaunch) windowFromMark = false;
  }
  // Called by commands that need a running game. Those that only prepare a launch, such as seed or
  // ads, leave it out so that they can come first in a script.
  void EnsureLaunched() {
    if (!launcher.launched()) Launch();
  }

  // Does not launch the game: the evaluator is told whether it runs, so an expect may come before
  // the launch.
  ConditionOutcome Check(const Condition& c) {
    return ConditionEvaluator::Evaluate(c, {launcher.launched(), windowStart, windowFromMark});
  }

  // Input commands need frames to run: a paused application takes no touches.
  bool Touchable(const ScenarioCommand& c) {
    EnsureLaunched();
    if (!Application::isPaused()) return true;
    Fail(c, "the application is paused; resume it first");
    return false;
  }

  // A service dialog takes every press while it is up: `tap DIALOG/CHOICE` presses one of its
  // choices where the window draws it, anything else is covered by it.
  bool TapDialog(const ScenarioCommand& c) {
    // The result says whether the tap was dealt with, not whether it worked. It is false only with
    // no dialog up, and then Tap goes on to the scene objects.
    const std::optional<ServiceDialog> d = ServiceDialogs::Current();
    if (!d) return false;
    const std::string prefix = d->name + "/";
    // The rfind from position 0 is a starts-with test. With the dialog "ConsentForm", the key
    // "ConsentForm/Consent" loses its 12-character prefix and "Consent" is looked up. A key
    // without the prefix and a choice without a rectangle both end in the failure below.
    const std::optional<DialogRect> r = c.key.rfind(prefix, 0) == 0
                                            ? ServiceDialogs::ChoiceRect(c.key.substr(prefix.size()), Screen::width,
                                                                         Screen::height)
                                            : std::nullopt;
    if (!r) {
      std::string choices;
      for (const ServiceDialog::Choice& ch : d->choices) choices += (choices.empty() ? "" : ", ") + prefix + ch.name;
      Fail(c, fmt::format("the dialog {} is up and covers everything; its choices: {}", d->name, choices));
      return true;
    }
    // Touchable has already reported the pause; returning true keeps Tap from searching the scene
    // for the same name and failing a second time.
    if (!Touchable(c)) return true;
    ServiceDialogs::PressAt(r->cx(), r->cy(), Screen::width, Screen::height);
    loop.Tick();
    loop.Tick();
    return true;
  }

  // Goes through the reasons a finger could miss, from the dialog down to what covers the object,
  // and reports the first that applies. The pointer is touched only when the object or something
  // below it is the front hit at its centre.
  void Tap(const ScenarioCommand& c) {
    EnsureLaunched();
    if (TapDialog(c)) return;
    // Inactive objects are searched too, so that a hidden one gets the reason it is inactive
    // instead of "no object".
    GameObject* go = Engine::Get().FindIncludingInactive(c.key);
    if (!go) return Fail(c, fmt::format("no object \"{}\" in the loaded scenes", c.key));
    if (!go->activeInHierarchy()) return Fail(c, ConditionEvaluator::InactiveReason(*go));
    if (!Touchable(c)) return;
    // Where a finger lands: grids shown this frame are laid out first, as the event system does
    // before it looks for what is pressed.
    GridLayoutGroup::LayoutAll();
    const Rect r = ScreenRectOf(*go);
    const Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // The borders count as on screen: a centre at x = 0 or exactly at the screen width passes.
    if (at.x < 0 || at.y < 0 || at.x > Screen::width || at.y > Screen::height)
      return Fail(c, fmt::format("its centre ({}, {}) is off the screen", at.x, at.y));
    // A list's view that its centre lies past: a finger there presses nothing of it.
    for (const Transform* t = go->transform().parent(); t; t = t->parent())
      if (RectMask2D::On(t->gameObject()) && !ScreenRectOf(t->gameObject()).Contains(at))
        return Fail(c, fmt::format("its centre ({}, {}) is outside the view \"{}\" it is shown in", at.x, at.y,
                                   t->gameObject().Path()));
    const std::vector<Graphic*> hits = EventSystem::RaycastAll(at);
    if (hits.empty()) return Fail(c, fmt::format("nothing at its centre ({}, {}) takes a press", at.x, at.y));
    const GameObject& top = hits.front()->gameObject();
    if (!IsSelfOrBelow(top, *go))
      return Fail(c, fmt::format("it is covered at ({}, {}) by \"{}\"", at.x, at.y, top.Path()));
    // Press and release use the same point but separate frames; without the tick between them both
    // would fall into one frame.
    Input::PointerDown(0, at);
    loop.Tick();
    Input::PointerUp(0, at);
    loop.Tick();
  }

  // Takes one frame for the press, n for the moves and one for the release. With DX 120 over 12
  // frames the finger moves 10 pixels a frame, and 14 frames pass in all.
  void Drag(const ScenarioCommand& c) {
    if (!Touchable(c)) return;
    const Vector2 from = ScreenCentre();
    const Vector2 by{static_cast<float>(c.dx), static_cast<float>(c.dy)};
    // At least one move, so a duration of zero frames neither divides by zero nor skips the
    // movement.
    const long long n = std::max(1LL, c.duration.frames);
    Input::PointerDown(0, from);
    loop.Tick();
    for (long long i = 1; i <= n; ++i) {
      // Each position is worked out from the start point instead of added to the last one, so
      // rounding does not build up and the last move lands on the point of release.
      Input::PointerMove(0, from + by * (static_cast<float>(i) / static_cast<float>(n)));
      loop.Tick();
    }
    Input::PointerUp(0, from + by);
    loop.Tick();
  }

  // Finger 0 is on the left and finger 1 on the right, and the factor scales their distance.
  // Factor 2 takes each from 100 to 200 pixels off the centre, so the gap grows from 200 to 400;
  // factor 0.5 ends at 50 each.
  void Pinch(const ScenarioCommand& c) {
    if (!Touchable(c)) return;
    const Vector2 centre = ScreenCentre();
    const float from = kPinchHalfSpan;
    const float to = kPinchHalfSpan * static_cast<float>(c.factor);
    const long long n = std::max(1LL, c.duration.frames);
    // Press, move and release share this placement, so both fingers act in the same frame and stay
    // symmetrical about the centre.
    auto place = [&](float half, void (*how)(int, Vector2)) {
      how(0, centre - Vector2{half, 0});
      how(1, centre + Vector2{half, 0});
    };
    place(from, &Input::PointerDown);
    loop.Tick();
    for (long long i = 1; i <= n; ++i) {
      place(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)), &Input::PointerMove);
      loop.Tick();
    }
    place(to, &Input::PointerUp);
    loop.Tick();
  }

  // Writes straight to the store without launching, so a script can prepare a save for its first
  // launch. Run must have opened the store by then.
  void SaveSet(const ScenarioCommand& c) {
    SaveStore& store = Services::save();
    bool ok = false;
    switch (c.saveType) {
      case ScenarioCommand::SaveType::Int: ok = store.SaveInt(c.key, c.value.get<int>()); break;
      case ScenarioCommand::SaveType::Bool: ok = store.SaveBool(c.key, c.value.get<bool>()); break;
      case ScenarioCommand::SaveType::Float: ok = store.SaveFloat(c.key, c.value.get<float>()); break;
      case ScenarioCommand::SaveType::JsonValue: ok = store.SaveJson(c.key, c.value); break;
    }
    if (!ok)
      Fail(c, fmt::format("\"{}\" did not reach the store ({})", c.key,
                          store.Problem().empty() ? "see the log" : store.Problem()));
  }

  // Collects the text first and prints the heading only once that worked, so a failed dump leaves
  // just its failure line. It does not launch the game.
  void Dump(const ScenarioCommand& c) {
    std::string text;
    if (c.key == "save") {
      text = Services::save().Dump();
    } else if (c.key == "log") {
      // Starts at the launch, not at the window, so mark does not shorten it. Entries are escaped
      // before their newline is added; otherwise the split below would break an entry holding a
      // newline into several lines.
      for (const LogEntry& e : Debug::Since(launcher.launchLogSeq()))
        text += fmt::format("[{}] {}\n", ToString(e.level), ScriptLexer::Printable(e.text));
    } else if (c.key == "tree") {
      text = launcher.launched() ? TreeDump::Write() : "(the game has not launched yet)\n";
    } else {
      const TypeInfo* type = Registry::Find(c.key);
      // An unknown name and a type with no way to reach an instance fail alike, with the
      // registered names as help.
      if (!type || !type->instance) {
        std::string names;
        for (const std::string& n : Registry::Names()) names += (names.empty() ? "" : ", ") + n;
        return Fail(c, fmt::format("cannot dump '{}': it is neither save, log, tree nor a class with an instance{}",
                                   c.key, names.empty() ? "" : " (" + names + ")"));
      }
      const Json fields = Registry::Dump(c.key);
      // Here the type can reach an instance, but none exists at the moment.
      if (fields.is_null()) return Fail(c, fmt::format("{} has no live instance", c.key));
      text = SafeDump(fields, 2) + "\n";
    }
    Print(fmt::format("--- dump {} ({}:{})\n", c.key, owner.fileName_, c.line));
    // Saved values, log lines and names can hold any byte: each line is shown with its control
    // bytes escaped, so a dump cannot drive the terminal it is printed on.
    std::string shown;
    // A missing newline counts as the end of the text. "a\nb\n" gives two lines and no empty
    // third, since start then equals the size; empty lines in the middle are kept, and a last line
    // without a newline gets one.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      shown += ScriptLexer::Printable(std::string_view(text).substr(start, end - start)) + "\n";
      start = end + 1;
    }
    Print(shown);
  }

  // Carries out one command. Nothing here ends the script: a failure is recorded and Run goes on
  // to the next command.
  void Execute(const ScenarioCommand& c) {
    std::string error;
    switch (c.kind) {
      case Kind::Reset:
        // The relaunch follows even when emptying failed. Before the first launch only the store
        // is touched, so the commands after it can still set up that launch.
        if (!Services::save().DeleteAll()) Fail(c, "the store could not be emptied (see the log)");
        if (launcher.launched()) Launch();
        break;
      case Kind::Seed: launcher.SetSeed(c.seed); break;
      case Kind::Random: launcher.ScriptRandom(c.values); break;
      case Kind::SaveSet: SaveSet(c); break;
      case Kind::Ads:
        if (!launcher.AddAds(c.ads, error)) Fail(c, error);
        break;
      case Kind::Platform:
        if (!launcher.AddPlatform(c.platform, error)) Fail(c, error);
        break;
      case Kind::Push: {
        EnsureLaunched();
        SimulatedAnalytics* analytics = PlatformServices::simulatedAnalytics();
        if (!analytics) {
          Fail(c, "the installed analytics service is not the simulation");
          break;
        }
        // Without TITLE and BODY the notification stays absent, which is different from one with
        // empty texts.
        PushMessage m{c.pushFrom, std::nullopt};
        if (c.pushNotification) m.notification = PushNotification{c.pushTitle, c.pushBody};
        analytics->InjectMessage(m);
        break;
      }
      case Kind::Network: launcher.SetNetwork(c.on); break;
      case Kind::Run:
        EnsureLaunched();
        loop.Run(c.duration.frames);
        break;
      case Kind::Until: {
        EnsureLaunched();
        ++result.checks;
        // Checked before any frame passes, so a condition that already holds costs no time.
        // Otherwise there is one check after each tick: 600 frames allow up to 601 checks, yet the
        // line counts as one in the result.
        ConditionOutcome o = Check(c.condition);
        for (long long i = 0; !o.held && i < c.duration.frames; ++i) {
          loop.Tick();
          o = Check(c.condition);
        }
        if (!o.held) {
          ++result.failures;
          Report(fmt::format("{}:{}: until {} \u2014 not within {}, found {}", owner.fileName_, c.line,
                             c.condition.source, c.duration.ToString(), o.found));
        }
        break;
      }
      case Kind::Expect: {
        ++result.checks;
        // Looks at the present moment without advancing a frame or launching the game.
        const ConditionOutcome o = Check(c.condition);
        if (!o.held) {
          ++result.failures;
          Report(fmt::format("{}:{}: expect {} \u2014 found {}", owner.fileName_, c.line, c.condition.source, o.found));
        }
        break;
      }
      case Kind::Tap: Tap(c); break;
      case Kind::Drag: Drag(c); break;
      case Kind::Pinch: Pinch(c); break;
      case Kind::Pause:
        EnsureLaunched();
        Application::Pause();
        break;
      case Kind::Resume:
        EnsureLaunched();
        Application::Resume();
        break;
      case Kind::Relaunch: Launch(); break;
      case Kind::Autopilot: launcher.SetAutopilot(c.on); break;
      case Kind::Bot: {
        // Starts from the launcher's present setting and applies the words one by one, split at
        // spaces: "casual trade-every=3" gives two calls. The launcher gets the result once, after
        // the last word.
        BotSetting bot = launcher.bot();
        std::size_t start = 0;
        while (start < c.key.size()) {
          const std::size_t end = std::min(c.key.find(' ', start), c.key.size());
          bot.Apply(std::string_view(c.key).substr(start, end - start), error);  // checked when parsed
          start = end + 1;
        }
        launcher.SetBot(bot);
        break;
      }
      case Kind::Set:
        EnsureLaunched();
        if (!Registry::Write(c.key, c.value, error)) Fail(c, error);
        break;
      case Kind::Mark:
        // Does not launch, so it can stand before the first launch; Launch then moves the start on
        // if needed.
        windowStart = Debug::LastSeq();
        windowFromMark = true;
        break;
      case Kind::Screenshot:
        EnsureLaunched();
        if (!SaveScreenshot(c.key, error)) Fail(c, error);
        break;
      case Kind::Size: launcher.SetScreenSize(c.size); break;
      case Kind::Dump: Dump(c); break;
    }
  }
};

// Settles the defaults once in the stored options. Run gives its state a copy, so repeated runs
// begin from the same settings.
ScenarioRunner::ScenarioRunner(LaunchOptions options, std::string fileName, std::function<void(std::string_view)> sink)
    : options_(std::move(options)), fileName_(std::move(fileName)), sink_(std::move(sink)) {
  // Scripts repeat exactly: a fixed seed unless one is given.
  if (!options_.seed) options_.seed = 0;
  // And they begin with "reset": on a throw-away store unless --save names one.
  if (options_.savePath.empty()) options_.savePath = ":memory:";
}

ScenarioRunner::~ScenarioRunner() = default;

// Returns 1 when lines fail to parse or the run has failures, and 2 when the script holds no
// commands or the store does not open. Those early exits come before any command is executed.
ScenarioResult ScenarioRunner::Run(std::string_view scriptText) {
  // The log is shared by the whole process, so lines from an earlier run must be gone before this
  // one takes its sequence numbers.
  Debug::Clear();
  Debug::SetCapacity(kLogLines);
  State s(*this, options_);
  // Has to be set before the commands, since any of them may trigger the first launch.
  if (content_) s.launcher.SetContent(content_);
  const ParsedScript script = ScenarioParser::Parse(scriptText);
  for (const ScriptError& e : script.errors) {
    ++s.result.failures;
    s.Report(fmt::format("{}:{}: error: {}", fileName_, e.line, e.message));
  }
  if (!script.errors.empty()) {
    s.Print(fmt::format("{}: not run: {} line{} did not parse\n", fileName_, script.errors.size(),
                        script.errors.size() == 1 ? "" : "s"));
    s.result.exitCode = 1;
    return s.result;
  }
  // A file with nothing but blank lines and comments checks nothing: saying "ok" would pass a
  // script that was cut short or written to the wrong file.
  if (script.commands.empty()) {
    s.Print(fmt::format("{}: not run: the script holds no commands\n", fileName_));
    s.result.exitCode = 2;
    return s.result;
  }

  std::string error;
  if (!s.launcher.OpenStore(error)) {
    s.Print(fmt::format("{}: {}\n", fileName_, error));
    s.result.exitCode = 2;
    return s.result;
  }
  // A script runs the same on every machine: the network is on unless it or --offline says otherwise,
  // and the device is where no consent form is needed unless it or --consent says otherwise.
  if (!options_.offline) s.launcher.SetNetwork(true);
  // Looks for a consent item that begins with "region=" in the options, so a region chosen there
  // is not replaced by the default below.
  bool regionGiven = false;
  for (const PlatformSetting& p : options_.platform)
    for (const std::string& item : p.items) regionGiven = regionGiven || (p.service == "consent" && item.rfind("region=", 0) == 0);
  // Added before the commands run, so a consent line in the script comes after it.
  if (!regionGiven) s.launcher.AddPlatform(PlatformSetting{"consent", {"region=other"}}, error);

  for (const ScenarioCommand& c : script.commands) s.Execute(c);

  std::string unsaved;
  // Must come before the verdict: a save that does not finish adds a failure and turns "ok" into
  // "FAILED". It does not count as a check.
  if (!Launcher::FinishSaves(unsaved)) {
    ++s.result.failures;
    s.Print(fmt::format("{}: {}\n", fileName_, unsaved));
  }
  if (s.result.failures == 0) {
    s.Print(fmt::format("{}: ok ({} check{})\n", fileName_, s.result.checks, s.result.checks == 1 ? "" : "s"));
  } else {
    s.Print(fmt::format("{}: FAILED ({} failed, {} check{})\n", fileName_, s.result.failures, s.result.checks,
                        s.result.checks == 1 ? "" : "s"));
  }
  s.launcher.Shutdown();
  // Depends on failures alone: a script with no expect or until line can still end with 0 and "ok
  // (0 checks)".
  s.result.exitCode = s.result.failures == 0 ? 0 : 1;
  return s.result;
}

}  // namespace cr
