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
// first of the screen's buttons that is shown (the pack screen: "openBtn", then "claimBtn"; the
// progress panel: "NextBtn"; a result screen: "Continue"), or waits while none is; AddScreenRule
// extends the table, topmost screens first. The pack's reward panel is answered both ways in turn:
// one time it asks for the second pack ("GetReward") and, when no advertisement comes, declines
// after a few seconds; the next time it declines ("NothanksBtn") at once.
//
// A stage counts as done once the scene whose result screen it answered has been left (Continue
// saved the stage before it loaded the next scene, so a run that stops at that count has its last
// stage saved; a pack opened between the two does not count). Once the runner, having run, stands
// still (the finish stops it), the bot lets go of the track.
//
// The review panel is answered by rating the game ("ReviewPanel/LaunchReview") and the consent
// popup put away ("ErrorPopup/OK"). A dialog of a platform service comes before everything: it
// consents on the consent form, closes the privacy options form and gives five stars on the review
// dialog, pressing the choices where the window draws them.
//
// Now and then, at the start of a stage, it looks through the collection as a curious player
// would: the album (a page on and back, an owned card up close), the line album and a line's
// viewer, and every other time the epic gallery, closing each; and now and then it presses the
// card-pack button and claims that pack. While it looks, the runner waits (the screens hold it).
//
// At the trade table it trades (TradeBot): throws a few cards, answers by the slider, leaves through
// the end screen.
//
// Each launcher holds one (Launcher::SetAutopilot). Main thread; Tick() once per front-end tick,
// before the frame.
#include <string>
#include <vector>

#include "app/autopilot/TradeBot.h"
#include "app/options/BotSetting.h"
#include "engine/core/Event.h"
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
  // How it plays (BotSetting): the profile, the trades it asks for, the ads it takes. The default is
  // the best profile.
  void Configure(const BotSetting& setting);
  const BotSetting& setting() const { return setting_; }
  void Tick();
  int stagesDone() const { return stagesDone_; }

  // When the object at `screenPath` is shown, tap the first shown object of `buttonPaths` (paths of
  // names, as in scenario scripts); `answersStage` marks a result screen, whose answer ends the
  // stage. Rules are tried in the order added.
  void AddScreenRule(std::string screenPath, std::vector<std::string> buttonPaths, bool answersStage = false);

  // Pixels of drag per unit of sideways distance still to go, and the most one tick drags.
  static constexpr float kPixelsPerUnit = 8;
  static constexpr float kMaxPixelsPerTick = 24;
  // How far ahead (world units) it looks, and how far ahead something must be to still be steered for.
  static constexpr float kLookAhead = 110;
  static constexpr float kMinAhead = 1.5f;
  // How far behind the runner a thing is dropped from view for the rest of the stage.
  static constexpr float kPassedBehind = -40;
  // The casual profile: it looks again every quarter of a second, this far ahead, drags by what it
  // chose give or take kCasualSlack world units and no faster than kCasualMaxPixelsPerTick, and
  // overlooks one thing in kCasualOverlooked.
  static constexpr int kCasualReactTicks = 15;
  static constexpr float kCasualLookAhead = 60;
  static constexpr float kCasualSlack = 2;
  static constexpr float kCasualMaxPixelsPerTick = 16;
  static constexpr float kCasualOverlooked = 0.2f;

  // Best sideways move (world units, + is the runner's right) for things at (lateral, ahead) with
  // their pull (+) or push (-) and half widths. Public for tests; the search is in MoveSearch.cpp.
  struct Seen {
    float lateral;
    float ahead;
    float value;
    float halfWidth;
  };
  static float BestMove(const std::vector<Seen>& seen);
  // BestMove with the last view and its move kept: a tick without a fixed step (the runner and the
  // things stand where they stood) sees the same bits again. Public for tests.
  class MoveMemo {
   public:
    float BestMove(const std::vector<Seen>& seen);

   private:
    std::vector<Seen> seen_;
    float move_ = 0;
    bool kept_ = false;
  };

 private:
  // An object looked up by name, kept while it lives in the scene it was found in; a miss is looked
  // for again after kMissTicks (or at the next scene load), not on every tick.
  struct Lookup {
    Ref<GameObject> object;
    int missAge = -1;  // ticks since the last search found nothing; -1: not searched yet
  };
  static constexpr int kMissTicks = 15;
  struct ScreenRule {
    std::string screen;
    std::vector<std::string> buttons;
    bool answersStage = false;
    Lookup screenLookup;
    std::vector<Lookup> buttonLookups;  // one per button
  };
  struct Thing {
    Ref<GameObject> object;
    bool judged = false;  // value and halfWidth read from it
    bool passed = false;  // gone, or left far behind
    bool overlooked = false;  // the casual player never noticed it
    float value = 0;
    float halfWidth = 0;
  };
  void NoticeSceneChange();
  // The object at `path` (shown or not; with `shownOnly`, only while it is shown).
  GameObject* Found(Lookup& lookup, const std::string& path, bool shownOnly = false);
  GameObject* Search(Lookup& lookup, const std::string& path, bool shownOnly);  // Found's look through the scene
  void Reset();
  bool AnswerDialog();
  bool AnswerScreens();
  bool AnswerRewardPanel(GameObject& panel);
  // The look through the collection (and the card-pack button) at a stage's start: true while it
  // has something to do this tick.
  bool Browse();
  void PlanBrowse();
  // At a stage's start with the screen clear: the trade of every K-th stage, then the look through
  // the collection. True while it has something to do this tick.
  bool StageStart();
  // The stage number its label shows ("Stage 3": 3), 0 when none is shown.
  int ShownStage();
  // On a result screen, with every ad taken: the screen's rewarded offer, once. True while it waits
  // for the offer's ad to be over.
  bool TakeResultOffer(GameObject& screen);
  void TapToStart();
  void Tap(const GameObject& button);
  // Shown, and the topmost thing under its centre is it or a part of it: a finger would hit it.
  static bool Tappable(const GameObject& go);
  void Steer(GameObject& runner);
  void Collect();
  void TrackStage(GameObject& runner);
  void Lift();

  bool on_ = false;
  BotSetting setting_;
  int stagesDone_ = 0;
  TradeBot trade_;
  std::vector<ScreenRule> rules_;

  // Per scene load.
  Ref<GameObject> runner_;
  std::vector<Thing> things_;
  bool collected_ = false;  // things_ gathered for this runner
  Lookup runnerLookup_, rewardPanelLookup_;
  // Scene loads since the bot was switched on, counted as they happen (a new scene may sit where the
  // old one was in memory, so the count tells them apart, never an address), and the count the
  // lookups were made at.
  Subscription sceneLoadWatch_;
  int sceneLoads_ = 0;
  int lookupsAtLoad_ = -1;
  std::vector<Seen> seen_;  // this tick's view of things_, kept to reuse its storage
  MoveMemo lastMove_;
  bool fingerDown_ = false;
  Vector2 finger_{0, 0};
  Vector3 lastRunnerPos_{0, 0, 0};
  float ran_ = 0;  // distance the runner has covered since this scene loaded
  int stillTicks_ = 0;
  bool stageCounted_ = false;  // the runner stopped at the finish: nothing more to steer
  Ref<GameObject> answered_;   // the result screen last tapped, until its scene goes
  bool answerPending_ = false;
  int tapCooldown_ = 0;
  int sceneTicks_ = 0;        // ticks since this scene's runner appeared
  int stagesSeen_ = 0;        // stage starts seen since the bot was switched on
  bool browsePlanned_ = false;
  std::vector<std::string> browse_;  // taps still to make; "@..." names a choice made on the spot
  int browses_ = 0;
  int rewardPanels_ = 0;
  Ref<GameObject> rewardPanel_;  // the reward panel being answered
  int rewardWait_ = -1;          // running ticks since GetReward was tapped, -1 when it was not
  bool askSecondPack_ = false;   // this reward panel is answered with GetReward first
  Lookup stageTextLookup_, tradeButtonLookup_;
  int tradedStage_ = 0;          // the stage whose start last tapped TRADE (or found no button)
  int browseWait_ = 0;           // ticks the look's first button has been covered
  int reactIn_ = 0;              // casual: ticks until it looks again
  float plannedPx_ = 0;          // casual: pixels of the last choice still to drag
  Ref<GameObject> offerScreen_;  // the result screen whose offer was tapped
  int offerWait_ = -1;           // running ticks since then, -1 when none was tapped
  bool offerAdvances_ = false;   // the offer tapped moves the stage on (completing the card)
  int replayedStage_ = 0;        // the stage last replayed for an ad
};

}  // namespace cr
