#include "content/CardPackMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace cr {
namespace {

const std::string kFlags[3] = {"Open", "Appear2", "Appear3"};

float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1 - (1 - t) * (1 - t) * (1 - t);
}
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// Seconds since `flag` rose, or a negative number while it has not. (One look-up a frame: value and
// time of change come from the same entry; an undeclared flag goes to GetBool for its warning.)
float Since(const Animator& a, const std::string& flag, double now) {
  const auto& parameters = a.parameters();
  const auto it = parameters.find(flag);
  if (it == parameters.end() ? !a.GetBool(flag) : !it->second.value) return -1;
  const double at = it == parameters.end() ? a.LastChanged(flag) : it->second.changedAt;
  return at < 0 ? 0.0f : static_cast<float>(now - at);
}

// What SetLocalEulerAngles does, with the angles' rotation worked out only when they changed.
void Turn(Transform& t, CardPackMotion::Turn& turn, Vector3 degrees) {
  if (!turn.known || std::memcmp(&turn.degrees, &degrees, sizeof degrees) != 0) {
    turn.degrees = degrees;
    turn.rotation = math::Euler(degrees);
    turn.known = true;
  }
  t.SetLocalRotation(turn.rotation);
}

void Pose(Transform& t, CardPackMotion::Turn& turn, Vector3 position, float yawDegrees, float rollDegrees = 0) {
  t.SetLocalPosition(position);
  Turn(t, turn, {0, yawDegrees, rollDegrees});
}
void Pose(Transform& t, CardPackMotion::Turn& turn, Vector3 position, float yawDegrees, float rollDegrees, float scale) {
  Pose(t, turn, position, yawDegrees, rollDegrees);
  t.SetLocalScale({scale, scale, scale});
}

}  // namespace

void CardPackMotion::LateUpdate() {
  if (!anim) return;
  const double now = Time::time;
  const float t = static_cast<float>(now);
  float since[3];
  for (int i = 0; i < 3; ++i) {
    since[i] = Since(*anim, kFlags[i], now);
    const bool risen = since[i] >= 0;
    if (risen && !heard_[i]) {
      if (audio) audio->PlayOneShot(i == 0 ? openSound : appearSound);
      if (sparkles) sparkles->Play();
    }
    heard_[i] = risen;
  }
  const float open = since[0];

  // The pack: floating while shut; once open the lid flies off and the pack sinks away.
  const float bob = 0.25f * std::sin(t * 2.2f);
  const float sway = 7 * std::sin(t * 1.3f);
  if (body) {
    const float sink = open < 0 ? 0 : Ease((open - 0.35f) / 0.9f);
    Pose(*body, bodyTurn_, {0, bob - 16 * sink, 0}, open < 0 ? sway : 0);
    body->gameObject().SetActive(sink < 1);
  }
  if (lid) {
    const float fly = open < 0 ? 0 : Ease(open / 0.6f);
    Pose(*lid, lidTurn_, {3 * fly, 4.7f + bob + 9 * fly, -fly}, open < 0 ? sway : 0, -220 * fly);
    lid->gameObject().SetActive(fly < 1);
  }
  if (glow) {
    const float swell = open < 0 ? 0 : Ease(open / 0.8f);
    const float size = 14 + 8 * swell + 0.6f * std::sin(t * 3);
    glow->SetLocalScale(Vector3(size, size, 1));
  }
  if (burst) {
    burst->gameObject().SetActive(open >= 0.15f);
    const float grow = Ease((open - 0.15f) / 0.6f);
    burst->SetLocalScale(Vector3(20 * grow, 20 * grow, 1));
    burst->SetLocalEulerAngles({0, 0, t * 12});
  }

  // The cards: each rises out of the pack, turning from its back to its face, to the middle; the
  // next one's arrival sends it to a side.
  const Vector3 inside{0, -1.5f, 0.2f};
  const Vector3 middle{0, 0.4f, kShownZ};
  const Vector3 sides[3] = {{-3.1f, 1.6f, 2.5f}, {3.1f, 1.6f, 2.5f}, {0, 1.6f, 2.5f}};
  for (int k = 0; k < 3; ++k) {
    if (!cards[k]) continue;
    const float came = since[k];
    GameObject& card = cards[k]->gameObject();
    card.SetActive(came >= 0.25f || (k > 0 && came >= 0));
    if (came < 0) continue;
    const float delay = k == 0 ? 0.25f : 0.0f;
    const float rise = Ease((came - delay) / 0.9f);
    const Vector3 from = k == 0 ? inside : Vector3(0, -9, 0.5f);
    Vector3 at = Lerp(from, middle, rise);
    float scale = 0.7f + 0.3f * rise;
    const float flip = 180 * (1 - Ease((came - delay - 0.25f) / 0.7f));
    const float left = k + 1 < 3 ? since[k + 1] : -1;
    if (left >= 0) {
      const float aside = Ease(left / 0.6f);
      at = Lerp(middle, sides[k], aside);
      scale = 1 - 0.4f * aside;
    }
    Pose(*cards[k], cardTurns_[k], at + Vector3(0, 0.12f * std::sin(t * 2 + static_cast<float>(k)), 0), flip, 0, scale);
    // Its sparkles twinkle once it faces the player (children 3 to 5 of the slot).
    for (int s = 3; s <= 5 && s < cards[k]->childCount(); ++s) {
      const float tw = 0.5f + 0.5f * std::sin(t * 5 + static_cast<float>(s * 2 + k));
      const float size = flip < 1 ? 0.6f + 0.8f * tw : 0.0f;
      cards[k]->GetChild(s).SetLocalScale({size, size, size});
    }
  }
}

}  // namespace cr
