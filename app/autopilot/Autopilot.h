#pragma once
// The bot player of `--autoplay` and the scenario command `autopilot on`. It plays as a person
// would: it looks at what is on screen (objects by name, their positions, their labels and whether
// they are shown) and acts only through touch input (Input::PointerDown/Move/Up). It never calls
// game code and never writes a field.
//
// On the track it holds one finger down and drags it sideways toward the best lane a little ahead:
// positive gates ("Gate" with a "+N" label), gems ("Gem") and trap buttons ("TrapBtn") pull, negative
// gates ("-N") and traps ("Trap") push; nearer things count more. Reward gates are left alone (past
// the first stage they ask for an advertisement).
//
// Screens: when one of the screens in its table is shown, it lifts the steering finger and taps the
// screen's button ("EngindUI/Continue"); AddScreenRule extends the table. A stage counts as done
// once the result screen it answered has gone (the tap landed and the game took the answer, so a
// run that stops at that count has its last stage saved); once the runner, having run, stands still
// (the finish stops it), the bot lets go of the track.
//
// Each launcher holds one (Launcher::SetAutopilot). Main thread; Tick() once per front-end tick,
// before the frame.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace cr {

class GameObject;

class Autopilot {
 public:
  // Off, with the game's result screens in its table.
  Autopilot();

  // Switched on from off, it counts stages from zero; off, it lifts its finger. Either way it forgets
  // what it saw (a relaunch switches it on again while on: the old world is gone).
  void SetOn(bool on);
  bool on() const { return on_; }
  void Tick();
  int stagesDone() const { return stagesDone_; }

  // When the object at `screenPath` is shown, tap the object at `buttonPath` (paths of names, as in
  // scenario scripts). Rules are tried in the order added.
  void AddScreenRule(std::string screenPath, std::string buttonPath);

  // Pixels of drag per unit of sideways distance still to go, and the most one tick drags.
  static constexpr float kPixelsPerUnit = 8;
  static constexpr float kMaxPixelsPerTick = 24;
  // How far ahead (world units) it looks, and how far ahead something must be to still be steered for.
  static constexpr float kLookAhead = 110;
  static constexpr float kMinAhead = 1.5f;

  // Best sideways move (world units, + is the runner's right) for things at (lateral, ahead) with
  // their pull (+) or push (-) and half widths. Public for tests.
  struct Seen {
    float lateral;
    float ahead;
    float value;
    float halfWidth;
  };
  static float BestMove(const std::vector<Seen>& seen);

 private:
  struct ScreenRule {
    std::string screen;
    std::string button;
  };
  void Reset();
  bool AnswerScreens();
  void Steer(GameObject& runner);
  void Collect();
  void TrackStage(GameObject& runner);
  void Lift();

  bool on_ = false;
  int stagesDone_ = 0;
  std::vector<ScreenRule> rules_;

  // Per scene load.
  Ref<GameObject> runner_;
  std::vector<Ref<GameObject>> things_;
  std::vector<Seen> seen_;  // this tick's view of things_, kept to reuse its storage
  bool fingerDown_ = false;
  Vector2 finger_{0, 0};
  Vector3 lastRunnerPos_{0, 0, 0};
  float ran_ = 0;  // distance the runner has covered since this scene loaded
  int stillTicks_ = 0;
  bool stageCounted_ = false;  // the runner stopped at the finish: nothing more to steer
  Ref<GameObject> answered_;   // the result screen last tapped, until it goes
  bool answerPending_ = false;
  int tapCooldown_ = 0;
};

}  // namespace cr
