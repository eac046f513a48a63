#include "app/autopilot/TradeBot.h"

#include <array>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace cr {
namespace {

constexpr std::array<const char*, 4> kTabs = {"Normal", "Rare", "SuperRare", "Epic"};
constexpr std::array<const char*, 4> kLists = {"OneStarScroll", "TwoStarScroll", "ThreeStarScroll", "EpicScroll"};

bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

GameObject* Find(const std::string& path) { return Engine::Get().FindIncludingInactive(path); }

bool IsCard(const GameObject& go) {
  return go.name == "Card" || go.name == "EnemyCard" || go.name == "ScamCard" || go.name == "EnemyScamCard";
}

bool HasBadge(const Transform& button) {
  const Transform* badge = button.Find("Badge");
  return badge && badge->gameObject().activeSelf();
}

bool Held(const GameObject* go, const char* flag) {
  const Animator* a = go ? go->GetComponent<Animator>() : nullptr;
  return a && a->HasParameter(flag) && a->GetBool(flag);
}

}  // namespace

void TradeBot::Reset() {
  lookedAt_ = -1;
  table_.Reset();
  view_ = View{};
  cards_.clear();
  lastPositions_.clear();
  still_ = 0;
  sinceMove_ = 0;
  throws_ = 0;
  negos_ = 0;
  scamTried_ = false;
  rivalSaid_.clear();
  emptyTiers_ = 0;
  cooldown_ = 0;
  lastTime_ = -1;
}

void TradeBot::See(GameObject& table) {
  table_ = &table;
  View& v = view_;
  const char* answers[] = {"Deny", "Nego", "Deal"};
  for (int i = 0; i < 3; ++i) {
    v.answers[i] = Find(std::string("PlayerButtons/") + answers[i]);
    v.rivalButtons[i] = Find(std::string("EnemyButtons/") + answers[i]);
  }
  v.arms[0] = Find("PlayerArm");
  v.arms[1] = Find("EnemyArm");
  v.emojiRows[0] = Find("AngryEmoji");
  v.emojiRows[1] = Find("SmileEmoji");
  for (std::size_t t = 0; t < kLists.size(); ++t) {
    v.lists[t] = Find(kLists[t]);
    v.contents[t] = Find(std::string(kLists[t]) + "/Contents");
    v.tabs[t] = Find(std::string("TradeUIManager/") + kTabs[t]);
  }
  v.screens[0] = Find("TradingEndingUI");
  v.goRun[0] = Find("TradingEndingUI/GoRun");
  v.screens[1] = Find("tradeEndingUI");
  v.goRun[1] = Find("tradeEndingUI/GoRun");
  v.scam = Find("TradingScam");
  v.slider = Find("ValueSlider");
}

bool TradeBot::Tap(GameObject* target, int finger) {
  if (!Shown(target)) return false;
  const Rect r = ScreenRectOf(*target);
  const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  Input::PointerDown(finger, centre);
  Input::PointerUp(finger, centre);
  cooldown_ = 20;
  return true;
}

bool TradeBot::AnswerEndScreens(int finger) {
  // The result screen lies over the deny screen when both come.
  for (int i = 0; i < 2; ++i) {
    if (!Shown(view_.screens[i].get())) continue;
    if (cooldown_ == 0) Tap(view_.goRun[i].get(), finger);
    return true;
  }
  return false;
}

bool TradeBot::TableStill(float dt) {
  // Cards are on the table (its children) or, shown up at the end of a trade, on their own.
  auto note = [this](GameObject& go) {
    if (!IsCard(go)) return;
    for (const Ref<GameObject>& c : cards_)
      if (c.get() == &go) return;
    cards_.emplace_back(&go);
    lastPositions_.push_back(go.transform().position() + Vector3(1, 0, 0));  // counts as moving once
  };
  for (Transform* t : table_->transform().children()) note(t->gameObject());
  for (GameObject* root : Engine::Get().activeScene().roots()) note(*root);
  bool moving = false;
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    GameObject* go = cards_[i].get();
    if (!go || !go->activeInHierarchy()) continue;
    const Vector3 p = go->transform().position();
    // Far below the table: gone off it, no longer part of the picture.
    if (p.y < -40) continue;
    if (glm::length(p - lastPositions_[i]) > 1e-3f) moving = true;
    lastPositions_[i] = p;
  }
  for (const Ref<GameObject>& arm : view_.arms)
    for (const char* flag : {"isDeny", "isNego", "isDeal"}) moving = moving || Held(arm.get(), flag);
  for (const Ref<GameObject>& row : view_.emojiRows)
    if (GameObject* r = row.get())
      for (Transform* e : r->transform().children()) moving = moving || e->gameObject().activeInHierarchy();
  still_ = moving ? 0 : still_ + dt;
  return still_ >= kStillSeconds;
}

void TradeBot::WatchRival() {
  const char* names[] = {"Deny", "Nego", "Deal"};
  for (int i = 0; i < 3; ++i)
    if (Held(view_.rivalButtons[i].get(), "Push")) rivalSaid_ = names[i];
}

bool TradeBot::ThrowCard(int finger) {
  if (throws_ >= kMaxThrows) return false;
  int shown = -1;
  for (std::size_t t = 0; t < kLists.size(); ++t)
    if (Shown(view_.lists[t].get())) shown = static_cast<int>(t);
  if (shown < 0) return false;
  if (GameObject* contents = view_.contents[shown].get()) {
    for (Transform* child : contents->transform().children()) {
      // Only from a pile (its count badge shows): the bot keeps one card of every kind it has.
      if (!child->gameObject().activeInHierarchy() || !HasBadge(*child)) continue;
      ++throws_;
      emptyTiers_ = 0;
      return Tap(&child->gameObject(), finger);
    }
  }
  // Nothing left in this tier: open the next one (the lowest tiers come first), until all were empty.
  if (++emptyTiers_ >= static_cast<int>(kLists.size())) return false;
  return Tap(view_.tabs[(shown + 1) % static_cast<int>(kLists.size())].get(), finger);
}

bool TradeBot::Tick(int finger, int sceneLoad, bool takeScam) {
  // A trade table is on screen: its table and the player's answer buttons.
  // Looked for once per scene load.
  GameObject* table = table_.get();
  if (sceneLoad != lookedAt_ || (table_ && !table)) {
    Reset();
    lookedAt_ = sceneLoad;
    table = Engine::Get().Find("Table");
    if (table && Engine::Get().Find("PlayerButtons")) See(*table);
    table = table_.get();
  }
  if (!table) return false;
  // Under a full-screen ad nothing can be pressed, and the table's time stands still.
  if (Application::isPaused()) return true;
  const double now = Time::realtimeSinceStartup;
  const float dt = lastTime_ < 0 ? 0 : static_cast<float>(now - lastTime_);
  lastTime_ = now;
  if (cooldown_ > 0) --cooldown_;
  if (AnswerEndScreens(finger)) return true;
  WatchRival();
  sinceMove_ += dt;
  // The rival opens every trade with a card; nothing to answer before it lies there.
  if (!TableStill(dt) || cards_.empty() || sinceMove_ < kStillSeconds || cooldown_ > 0) return true;

  const Slider* slider = view_.slider ? view_.slider->GetComponent<Slider>() : nullptr;
  const float lead = slider ? slider->value() : 0;  // the rival's lead, as the bar shows it
  bool acted = false;
  if (rivalSaid_ == "Deal" || lead < kRivalAccepts) {
    acted = Tap(view_.answers[2].get(), finger);
  } else if (ThrowCard(finger)) {
    acted = true;
  } else if (takeScam && !scamTried_ && Shown(view_.scam.get())) {
    scamTried_ = true;
    acted = Tap(view_.scam.get(), finger);
  } else if (negos_ < 2) {
    ++negos_;
    acted = Tap(view_.answers[1].get(), finger);
  } else {
    acted = Tap(view_.answers[0].get(), finger);
  }
  if (acted) {
    sinceMove_ = 0;
    still_ = 0;
    rivalSaid_.clear();
  }
  return true;
}

}  // namespace cr
