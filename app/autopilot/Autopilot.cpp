#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "app/ServiceDialogs.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Inspect.h"
#include "engine/ui/RectTransform.h"

namespace cr {
namespace {

constexpr int kSteerFinger = 0;
constexpr int kTapFinger = 1;
// Ticks between two taps of the bot, so each lands (down, up, click) before the next.
constexpr int kTapTicks = 30;
// How long it waits for the second pack's advertisement before it declines the reward panel.
constexpr int kRewardPatienceTicks = 240;
// A stage start: the scene's first frames have run and the stage's buttons are set.
constexpr int kBrowseAtTick = 20;
// How long the look's first button may stay covered (by a panel the bot does not answer) before the
// look is called off.
constexpr int kBrowsePatienceTicks = 300;
// The paths looked at every tick, made once.
const std::string& PlayerPath() {
  static const std::string path = "Player";
  return path;
}
const std::string& RewardPanelPath() {
  static const std::string path = "RewardPanel";
  return path;
}

// What a player makes of a thing on the track: how good it is and how wide it looks.
bool Judge(const GameObject& go, float& value, float& halfWidth) {
  if (go.name == "Gate") {
    const std::string* label = Inspect::Label(go);
    if (!label || label->size() < 2) return false;
    const int n = std::atoi(label->c_str() + 1);
    if ((*label)[0] == '+') {
      value = static_cast<float>(n);
    } else if ((*label)[0] == '-') {
      value = -1.5f * static_cast<float>(n);  // losing a level hurts more than gaining one helps
    } else {
      return false;
    }
    halfWidth = 8.25f;
    return true;
  }
  if (go.name == "Gem") {
    value = 5;
    halfWidth = 1.25f;
    return true;
  }
  if (go.name == "Trap") {
    value = -15;
    halfWidth = 4;
    return true;
  }
  if (go.name == "TrapBtn") {
    value = 4;
    halfWidth = 2;
    return true;
  }
  return false;
}

}  // namespace

Autopilot::Autopilot() {
  // Topmost first: the pack screen over the progress panel over the result screens. A collection
  // screen left open (by a script, or a look that could not finish) is closed.
  AddScreenRule("ErrorPopup", {"ErrorPopup/OK"});
  AddScreenRule("GachaCanvas", {"GachaCanvas/openBtn", "GachaCanvas/claimBtn"});
  AddScreenRule("CardPackPanel", {"CardPackPanel/NextBtn"});
  AddScreenRule("ShowThree", {"ShowThree/ShowCurrentCard/Back", "ShowThree/Close"});
  AddScreenRule("EpicGallery", {"EpicGallery/ShowCurrentCard/Back", "EpicGallery/Close"});
  AddScreenRule("Collection", {"Collection/Close"});
  AddScreenRule("CollectionTest", {"CollectionTest/ShowCurrentCard/Back", "CollectionTest/Close"});
  AddScreenRule("ReviewPanel", {"ReviewPanel/LaunchReview"});
  AddScreenRule("EngindUI", {"EngindUI/Continue"}, true);
  AddScreenRule("EndingUITwo", {"EndingUITwo/Continue"}, true);
}

void Autopilot::AddScreenRule(std::string screenPath, std::vector<std::string> buttonPaths, bool answersStage) {
  const std::size_t buttons = buttonPaths.size();
  rules_.push_back({std::move(screenPath), std::move(buttonPaths), answersStage, {}, std::vector<Lookup>(buttons)});
}

void Autopilot::Configure(const BotSetting& setting) { setting_ = setting; }

void Autopilot::SetOn(bool on) {
  if (on && !on_) {
    stagesDone_ = stagesSeen_ = browses_ = rewardPanels_ = 0;
    tradedStage_ = replayedStage_ = 0;
  }
  if (!on) Lift();
  // Each launch has a new engine: the loads are watched on the current one.
  sceneLoadWatch_.Reset();
  sceneLoads_ = 0;
  lookupsAtLoad_ = -1;
  if (on) sceneLoadWatch_ = SceneManager::sceneLoaded().Subscribe([this](Scene&, LoadSceneMode) { ++sceneLoads_; });
  on_ = on;
  answerPending_ = false;
  // A relaunch switches the bot on again: whatever it saw belonged to the old world.
  Reset();
}

// The object is kept while it lives: most ticks find it (or the wait after a miss) without a look.
inline GameObject* Autopilot::Found(Lookup& lookup, const std::string& path, bool shownOnly) {
  if (GameObject* go = lookup.object.get()) return !shownOnly || go->activeInHierarchy() ? go : nullptr;
  if (lookup.missAge >= 0 && ++lookup.missAge < kMissTicks) return nullptr;
  return Search(lookup, path, shownOnly);
}

void Autopilot::Reset() {
  trade_.Reset();
  runner_.Reset();
  things_.clear();
  collected_ = false;
  fingerDown_ = false;
  ran_ = 0;
  stillTicks_ = 0;
  stageCounted_ = false;
  tapCooldown_ = 0;
  sceneTicks_ = 0;
  browsePlanned_ = false;
  browse_.clear();
  browseWait_ = 0;
  rewardPanel_.Reset();
  rewardWait_ = -1;
  reactIn_ = 0;
  plannedPx_ = 0;
  offerScreen_.Reset();
  offerWait_ = -1;
}

void Autopilot::Lift() {
  if (fingerDown_) Input::PointerUp(kSteerFinger, finger_);
  fingerDown_ = false;
}

void Autopilot::Tick() {
  if (!on_) return;
  if (tapCooldown_ > 0) --tapCooldown_;
  // The answered result screen's scene is gone: the stage was saved and the next one loads.
  if (answerPending_ && !answered_) {
    answerPending_ = false;
    ++stagesDone_;
  }
  if (trade_.Tick(kTapFinger, sceneLoads_, setting_.adsTaken != AdsTaken::None)) {
    Lift();
    return;
  }
  NoticeSceneChange();
  GameObject* runner = Found(runnerLookup_, PlayerPath(), true);
  if (runner != runner_.get()) {
    const bool wasDown = fingerDown_;
    Reset();
    fingerDown_ = wasDown;
    Lift();
    runner_ = runner;
    if (runner) {
      lastRunnerPos_ = runner->transform().position();
      ++stagesSeen_;
    }
  }
  if (runner) ++sceneTicks_;
  if (AnswerDialog()) return;
  // A look under way goes first: it opens the collection's screens, which the table below closes.
  if (runner && !browse_.empty() && Browse()) return;
  if (AnswerScreens()) return;
  if (!runner) {
    Lift();
    return;
  }
  // Nothing covers the stage: its start is the time to trade and to look around.
  if (StageStart()) return;
  if (setting_.profile == BotProfile::Idle) {
    TrackStage(*runner);
    if (ran_ < 1 && !stageCounted_) TapToStart();
    return;
  }
  if (!collected_) {
    Collect();
    collected_ = true;
  }
  TrackStage(*runner);
  if (stageCounted_) {
    Lift();
    return;
  }
  Steer(*runner);
}

void Autopilot::Tap(const GameObject& button) {
  const Rect r = ScreenRectOf(button);
  const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // Down and up before the next frame: the frame sees the press, the one after the release.
  Input::PointerDown(kTapFinger, centre);
  Input::PointerUp(kTapFinger, centre);
  tapCooldown_ = kTapTicks;
}

bool Autopilot::Tappable(const GameObject& go) {
  if (!go.activeInHierarchy()) return false;
  GridLayoutGroup::LayoutAll();  // a grid shown this frame is in place before a finger looks at it
  const Rect r = ScreenRectOf(go);
  const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(Screen::width) ||
      centre.y > static_cast<float>(Screen::height))
    return false;
  const std::vector<Graphic*> hits = EventSystem::RaycastAll(centre);
  if (hits.empty()) return false;
  for (const Transform* t = &hits.front()->transform(); t; t = t->parent())
    if (&t->gameObject() == &go) return true;
  return false;
}

bool Autopilot::AnswerDialog() {
  const std::optional<ServiceDialog> d = ServiceDialogs::Current();
  if (!d) return false;
  Lift();
  if (tapCooldown_ > 0) return true;
  std::string choice;
  if (d->name == "ConsentForm") {
    choice = "Consent";
  } else if (d->name == "ReviewDialog") {
    choice = d->stars < 5 ? "Star5" : "Submit";
  } else {
    choice = "Close";
  }
  if (const std::optional<DialogRect> r = ServiceDialogs::ChoiceRect(choice, Screen::width, Screen::height)) {
    ServiceDialogs::PressAt(r->cx(), r->cy(), Screen::width, Screen::height);
    tapCooldown_ = kTapTicks;
  }
  return true;  // a dialog is up: nothing else takes a finger
}

void Autopilot::NoticeSceneChange() {
  if (lookupsAtLoad_ == sceneLoads_) return;
  // A scene load: what was looked up belonged to the old scene.
  lookupsAtLoad_ = sceneLoads_;
  runnerLookup_ = rewardPanelLookup_ = stageTextLookup_ = tradeButtonLookup_ = {};
  for (ScreenRule& rule : rules_) {
    rule.screenLookup = {};
    for (Lookup& l : rule.buttonLookups) l = {};
  }
}

GameObject* Autopilot::Search(Lookup& lookup, const std::string& path, bool shownOnly) {
  GameObject* go = shownOnly ? Engine::Get().Find(path) : Engine::Get().FindIncludingInactive(path);
  lookup.object = go;
  lookup.missAge = go ? -1 : 0;
  return go;
}

bool Autopilot::AnswerScreens() {
  GameObject* panel = Found(rewardPanelLookup_, RewardPanelPath());
  if (panel && panel->activeInHierarchy()) {
    Lift();
    return AnswerRewardPanel(*panel);
  }
  for (ScreenRule& rule : rules_) {
    GameObject* screen = Found(rule.screenLookup, rule.screen);
    if (!screen || !screen->activeInHierarchy()) continue;
    Lift();
    if (rule.answersStage && setting_.adsTaken == AdsTaken::All && TakeResultOffer(*screen)) return true;
    if (tapCooldown_ > 0) return true;
    for (std::size_t b = 0; b < rule.buttons.size(); ++b) {
      GameObject* button = Found(rule.buttonLookups[b], rule.buttons[b]);
      if (!button || !button->activeInHierarchy()) continue;
      Tap(*button);
      if (rule.answersStage) {
        // Counted when the screen's scene goes (Tick): a tap that did not land is repeated.
        answered_ = screen;
        answerPending_ = true;
      }
      break;
    }
    return true;  // a screen is up: nothing to steer
  }
  return false;
}

bool Autopilot::TakeResultOffer(GameObject& screen) {
  if (offerScreen_.get() != &screen) {
    if (tapCooldown_ > 0) return true;
    offerScreen_ = &screen;
    offerWait_ = -1;
    // A stage below the top level is replayed once for an ad; any other is completed for one.
    const int stage = ShownStage();
    const bool replay = screen.name == "EndingUITwo" && stage != replayedStage_;
    GameObject* offer = Engine::Get().FindIncludingInactive(screen.name + (replay ? "/restart" : "/RequestEpicCard"));
    if (!offer || !Tappable(*offer)) return false;
    if (replay) replayedStage_ = stage;
    offerAdvances_ = !replay;
    Tap(*offer);
    offerWait_ = 0;
    if (offerAdvances_) {
      answered_ = &screen;  // its reward moves the stage on as Continue would
      answerPending_ = true;
    }
    return true;
  }
  if (offerWait_ < 0) return false;
  // The ad pauses the game; its reward comes a frame after it closes and loads the next scene.
  if (!Application::isPaused()) ++offerWait_;
  if (offerWait_ < kRewardPatienceTicks) return true;
  offerWait_ = -1;  // no ad came: Continue as ever
  return false;
}

bool Autopilot::AnswerRewardPanel(GameObject& panel) {
  if (rewardPanel_.get() != &panel) {
    rewardPanel_ = &panel;
    rewardWait_ = -1;
    askSecondPack_ =
        setting_.adsTaken == AdsTaken::All || (setting_.adsTaken == AdsTaken::Some && rewardPanels_ % 2 == 0);
    ++rewardPanels_;
  }
  // The advertisement of the second pack pauses the game; only time the player waits counts.
  if (rewardWait_ >= 0 && !Application::isPaused()) ++rewardWait_;
  if (tapCooldown_ > 0) return true;
  Engine& engine = Engine::Get();
  if (askSecondPack_ && rewardWait_ < 0) {
    if (GameObject* get = engine.FindIncludingInactive("RewardPanel/GetReward"); get && Tappable(*get)) {
      Tap(*get);
      rewardWait_ = 0;
    }
    return true;
  }
  if (askSecondPack_ && rewardWait_ < kRewardPatienceTicks) return true;
  if (GameObject* no = engine.FindIncludingInactive("RewardPanel/NothanksBtn"); no && Tappable(*no)) Tap(*no);
  return true;
}

void Autopilot::PlanBrowse() {
  browsePlanned_ = true;
  browse_.clear();
  // Every third stage a look through the collection, every fourth the card-pack button (from
  // the stage it shows on); never on the first stage, which has neither.
  if (stagesSeen_ % 3 == 2) {
    browse_ = {"CollectionButton", "CollectionTest/NextPage", "CollectionTest/PrePage", "@albumCard",
               "CollectionTest/ShowCurrentCard/Back", "CollectionTest/Lines", "@line", "ShowThree/Back",
               "Collection/NextPage", "Collection/PrePage", "Collection/Close"};
    // Every ad taken: a locked card of the album's first page too, for its advertisement.
    if (setting_.adsTaken == AdsTaken::All) browse_.insert(browse_.begin() + 5, "@lockedCard");
    if (browses_++ % 2 == 1)
      for (const char* step : {"EpicCollectionButton", "@epic", "EpicGallery/ShowCurrentCard/Back", "EpicGallery/Close"})
        browse_.emplace_back(step);
  } else if (stagesSeen_ % 4 == 0 && setting_.adsTaken != AdsTaken::None) {
    browse_ = {"CardPackButton"};  // its pack costs an advertisement
  }
}

int Autopilot::ShownStage() {
  GameObject* label = Found(stageTextLookup_, "StageText", true);
  const std::string* text = label ? Inspect::Label(*label) : nullptr;
  if (!text || text->rfind("Stage ", 0) != 0) return 0;
  return std::atoi(text->c_str() + 6);
}

void Autopilot::TapToStart() {
  if (tapCooldown_ > 0) return;
  // The press a runner waits for, and nothing more: down and up where a thumb rests.
  const Vector2 home{static_cast<float>(Screen::width) / 2, static_cast<float>(Screen::height) * 0.3f};
  Input::PointerDown(kSteerFinger, home);
  Input::PointerUp(kSteerFinger, home);
  tapCooldown_ = kTapTicks;
}

bool Autopilot::StageStart() {
  if (sceneTicks_ < kBrowseAtTick || Application::isPaused()) return false;
  if (setting_.tradeEvery > 0) {
    const int stage = ShownStage();
    if (stage > 0 && stage != tradedStage_ && stage % setting_.tradeEvery == 0) {
      Lift();
      if (tapCooldown_ > 0) return true;
      tradedStage_ = stage;  // once a stage: the trade brings the same stage back
      if (GameObject* trade = Found(tradeButtonLookup_, "TradeButton", true); trade && Tappable(*trade)) {
        Tap(*trade);
        return true;
      }
    }
  }
  if (browsePlanned_ || setting_.profile == BotProfile::Idle) return false;
  PlanBrowse();
  if (browse_.empty()) return false;
  // The look starts when its first button is there to press. A stage without the button calls it
  // off; one that something still covers waits for it, a while.
  GameObject* first = Engine::Get().FindIncludingInactive(browse_.front());
  if (first && first->activeInHierarchy() && !Tappable(*first) && ++browseWait_ < kBrowsePatienceTicks) {
    browsePlanned_ = false;
    browse_.clear();
    Lift();
    return true;
  }
  if (!first || !Tappable(*first)) {
    browse_.clear();
    return false;
  }
  return Browse();
}

bool Autopilot::Browse() {
  if (browse_.empty()) return false;
  Lift();
  if (tapCooldown_ > 0 || Application::isPaused()) return true;
  Engine& engine = Engine::Get();
  // Each step taps its button when it is there to press and is passed over when it is not (a
  // page with no owned card, say).
  while (!browse_.empty()) {
    const std::string step = browse_.front();
    browse_.erase(browse_.begin());
    GameObject* target = nullptr;
    if (step == "@albumCard") {
      for (int i = 0; i < 12 && !target; ++i)
        if (GameObject* g = engine.FindIncludingInactive(fmt::format("CollectionTest/Slot{}/Card", i)); g && Tappable(*g))
          target = g;
    } else if (step == "@lockedCard") {
      for (int i = 0; i < 12 && !target; ++i)
        if (GameObject* g = engine.FindIncludingInactive(fmt::format("CollectionTest/Slot{}/Reward", i));
            g && Tappable(*g))
          target = g;
    } else if (step == "@line") {
      for (int i = 0; i < 6 && !target; ++i)
        if (GameObject* g = engine.FindIncludingInactive(fmt::format("Collection/Slot{}/Card", i)); g && Tappable(*g))
          target = g;
    } else if (step == "@epic") {
      for (int i = 0; i < 8 && !target; ++i)
        if (GameObject* g = engine.FindIncludingInactive(fmt::format("EpicGallery/Epic{}/Card", i)); g && g->activeInHierarchy())
          target = engine.FindIncludingInactive(fmt::format("EpicGallery/Epic{}", i));
    } else if (GameObject* g = engine.FindIncludingInactive(step); g && Tappable(*g)) {
      target = g;
    }
    if (target) {
      Tap(*target);
      return true;
    }
  }
  return true;
}

void Autopilot::Collect() {
  for (GameObject* go : Engine::Get().AllObjects(true)) {
    if (go->name == "Gate" || go->name == "Gem" || go->name == "Trap" || go->name == "TrapBtn")
      things_.push_back(Thing{go});
  }
}

void Autopilot::TrackStage(GameObject& runner) {
  const Vector3 pos = runner.transform().position();
  const float moved = glm::length(pos - lastRunnerPos_);
  lastRunnerPos_ = pos;
  if (moved > 0.01f) {
    ran_ += moved;
    stillTicks_ = 0;
    return;
  }
  // Standing still for half a second after a run: the finish has stopped it.
  if (++stillTicks_ >= 30 && ran_ > 50) stageCounted_ = true;
}

void Autopilot::Steer(GameObject& runner) {
  const Transform& t = runner.transform();
  const Vector3 pos = t.position();
  const Vector3 forward = t.forward();
  const Vector3 right = t.right();
  const bool casual = setting_.profile == BotProfile::Casual;
  const float lookAhead = casual ? kCasualLookAhead : kLookAhead;
  seen_.clear();
  bool passedSome = false;
  for (Thing& thing : things_) {
    GameObject* go = thing.object.get();
    if (!go) {
      thing.passed = passedSome = true;
      continue;
    }
    if (!go->activeInHierarchy()) continue;
    const Vector3 d = go->transform().position() - pos;
    const float ahead = glm::dot(d, forward);
    // Well behind the runner: the track does not bring it back, so it is not looked at again.
    if (ahead < kPassedBehind) thing.passed = passedSome = true;
    if (ahead < kMinAhead || ahead > lookAhead) continue;
    // What a thing is worth does not change once it can be read (a gate's label is written when it
    // starts): judged once.
    if (!thing.judged) {
      thing.judged = Judge(*go, thing.value, thing.halfWidth);
      if (thing.judged && casual) thing.overlooked = Random::value() < kCasualOverlooked;
    }
    if (!thing.judged || thing.overlooked) continue;
    seen_.push_back(Seen{glm::dot(d, right), ahead, thing.value, thing.halfWidth});
  }
  if (passedSome) std::erase_if(things_, [](const Thing& thing) { return thing.passed; });  // order kept

  const Vector2 home{static_cast<float>(Screen::width) / 2, static_cast<float>(Screen::height) * 0.3f};
  if (!fingerDown_) {
    finger_ = home;
    Input::PointerDown(kSteerFinger, finger_);
    fingerDown_ = true;
    return;
  }
  float px = 0;
  if (casual) {
    // A person reacts to what they saw a moment ago and drags about as far as they meant to.
    if (--reactIn_ <= 0) {
      reactIn_ = kCasualReactTicks;
      plannedPx_ = (BestMove(seen_) + Random::Range(-kCasualSlack, kCasualSlack)) * kPixelsPerUnit;
    }
    px = math::Clamp(plannedPx_, -kCasualMaxPixelsPerTick, kCasualMaxPixelsPerTick);
    plannedPx_ -= px;
  } else {
    const float move = lastMove_.BestMove(seen_);
    px = math::Clamp(move * kPixelsPerUnit, -kMaxPixelsPerTick, kMaxPixelsPerTick);
  }
  // The runner follows the finger's distance in points: as many pixels as make the same distance here.
  px *= Screen::pixelsPerPoint > 0 ? Screen::pixelsPerPoint : 1.0f;
  if (std::abs(px) < 0.5f) return;
  const float margin = 40;
  if (finger_.x + px < margin || finger_.x + px > static_cast<float>(Screen::width) - margin) {
    Lift();  // out of room on the glass: lift and put the finger down again in the middle
    return;
  }
  finger_.x += px;
  Input::PointerMove(kSteerFinger, finger_);
}

}  // namespace cr
