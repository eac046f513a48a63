#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Inspect.h"
#include "engine/ui/RectTransform.h"

namespace cr {
namespace {

constexpr int kSteerFinger = 0;
constexpr int kTapFinger = 1;
// Half the runner's width, added to what it has to hit or miss.
constexpr float kRunnerHalfWidth = 1.2f;
// How much a thing counts, by how far ahead it is: the next gate matters more than the one after.
float Nearness(float ahead) { return 1.0f / (1.0f + ahead / 25.0f); }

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
  AddScreenRule("EngindUI", "EngindUI/Continue");
  AddScreenRule("EndingUITwo", "EndingUITwo/Continue");
}

void Autopilot::AddScreenRule(std::string screenPath, std::string buttonPath) {
  rules_.push_back({std::move(screenPath), std::move(buttonPath)});
}

void Autopilot::SetOn(bool on) {
  if (on && !on_) stagesDone_ = 0;
  if (!on) Lift();
  on_ = on;
  answerPending_ = false;
  // A relaunch switches the bot on again: whatever it saw belonged to the old world.
  Reset();
}

void Autopilot::Reset() {
  runner_.Reset();
  things_.clear();
  fingerDown_ = false;
  ran_ = 0;
  stillTicks_ = 0;
  stageCounted_ = false;
  tapCooldown_ = 0;
}

void Autopilot::Lift() {
  if (fingerDown_) Input::PointerUp(kSteerFinger, finger_);
  fingerDown_ = false;
}

void Autopilot::Tick() {
  if (!on_) return;
  if (tapCooldown_ > 0) --tapCooldown_;
  if (answerPending_ && !(answered_ && answered_->activeInHierarchy())) {
    answerPending_ = false;
    answered_.Reset();
    ++stagesDone_;
  }
  GameObject* runner = Engine::Get().Find("Player");
  if (runner != runner_.get()) {
    const bool wasDown = fingerDown_;
    Reset();
    fingerDown_ = wasDown;
    Lift();
    runner_ = runner;
    if (runner) lastRunnerPos_ = runner->transform().position();
  }
  if (AnswerScreens()) return;
  if (!runner) {
    Lift();
    return;
  }
  if (things_.empty()) Collect();
  TrackStage(*runner);
  if (stageCounted_) {
    Lift();
    return;
  }
  Steer(*runner);
}

bool Autopilot::AnswerScreens() {
  for (const ScreenRule& rule : rules_) {
    GameObject* screen = Engine::Get().FindIncludingInactive(rule.screen);
    if (!screen || !screen->activeInHierarchy()) continue;
    Lift();
    GameObject* button = Engine::Get().FindIncludingInactive(rule.button);
    if (button && button->activeInHierarchy() && tapCooldown_ == 0) {
      const Rect r = ScreenRectOf(*button);
      const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
      // Down and up before the next frame: the frame sees the press, the one after the release.
      Input::PointerDown(kTapFinger, centre);
      Input::PointerUp(kTapFinger, centre);
      tapCooldown_ = 30;
      // Counted when the screen goes (Tick): a tap that did not land is repeated, not counted.
      answered_ = screen;
      answerPending_ = true;
    }
    return true;  // a screen is up: nothing to steer
  }
  return false;
}

void Autopilot::Collect() {
  for (GameObject* go : Engine::Get().AllObjects(true)) {
    if (go->name == "Gate" || go->name == "Gem" || go->name == "Trap" || go->name == "TrapBtn")
      things_.emplace_back(go);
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

float Autopilot::BestMove(const std::vector<Seen>& seen) {
  float best = 0;
  float bestScore = -1e9f;
  for (float c = -36; c <= 36.01f; c += 0.5f) {
    float score = -0.02f * std::abs(c);  // all else equal, stay
    for (const Seen& s : seen) {
      const float reach = s.halfWidth + kRunnerHalfWidth;
      const float off = std::abs(s.lateral - c);
      if (off >= reach) continue;
      // Aim for the middle of good things and keep well clear of bad ones.
      const float centred = 1.0f - 0.3f * off / reach;
      score += Nearness(s.ahead) * s.value * (s.value > 0 ? centred : 1.0f);
    }
    if (score > bestScore + 1e-4f || (std::abs(score - bestScore) <= 1e-4f && std::abs(c) < std::abs(best))) {
      bestScore = score;
      best = c;
    }
  }
  return best;
}

void Autopilot::Steer(GameObject& runner) {
  const Transform& t = runner.transform();
  const Vector3 pos = t.position();
  const Vector3 forward = t.forward();
  const Vector3 right = t.right();
  seen_.clear();
  for (const Ref<GameObject>& ref : things_) {
    GameObject* go = ref.get();
    if (!go || !go->activeInHierarchy()) continue;
    const Vector3 d = go->transform().position() - pos;
    const float ahead = glm::dot(d, forward);
    if (ahead < kMinAhead || ahead > kLookAhead) continue;
    Seen s{glm::dot(d, right), ahead, 0, 0};
    if (!Judge(*go, s.value, s.halfWidth)) continue;
    seen_.push_back(s);
  }
  const float move = BestMove(seen_);

  const Vector2 home{static_cast<float>(Screen::width) / 2, static_cast<float>(Screen::height) * 0.3f};
  if (!fingerDown_) {
    finger_ = home;
    Input::PointerDown(kSteerFinger, finger_);
    fingerDown_ = true;
    return;
  }
  const float px = math::Clamp(move * kPixelsPerUnit, -kMaxPixelsPerTick, kMaxPixelsPerTick);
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
