/*
 * Moves the runner along its spline and steers it sideways by finger. Both Update and FixedUpdate
 * collect the frame's touch movement in drag_, but only the fixed step turns it into a new offset
 * on the follower's motion, with a small camera shift and roll. A separate task is keeping the
 * number of lit flames in step with the level.
 */
#include "game/runner/Player.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/runner/RunStage.h"

namespace cr {
namespace {

// The camera shifts a little against the runner's sideways move.
constexpr float kCameraShift = 0.15f;
// Four U+FFFD replacement characters.
constexpr const char* kMoveLogText = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";

}  // namespace

void Player::Awake() { instance = this; }

void Player::Start() {
  left = leftBound;
  right = rightBound;
  InputStop = false;
}

void Player::FixedUpdate() {
  if (!follower) return;
  // The track may not be there when the runner starts, so each fixed step tries again; running and
  // steering wait for it.
  if (!follower->spline) {
    const RunStage* stage = RunStage::Current();
    if (stage && stage->Track()) follower->spline = stage->Track();
    return;
  }
  follower->followSpeed = IsStart && !IsStuck ? kRunSpeed : 0.0f;

  TakeFrameDrag();
  if (!IsStart || Input::touchCount() == 0 || InputStop) {
    drag_ = {0, 0};
    return;
  }
  const TouchPhase phase = Input::GetTouch(0).phase;
  // A resting finger with drag left over still steers, because that movement came from a frame
  // without a fixed step; in other phases the drag is thrown away.
  if ((phase != TouchPhase::Moved && phase != TouchPhase::Stationary) || drag_ == Vector2(0, 0)) {
    if (phase != TouchPhase::Moved && phase != TouchPhase::Stationary) drag_ = {0, 0};
    return;
  }
  movePos = Vector3(-drag_.x, -drag_.y, 0) * Time::deltaTime * touchSpeed;
  drag_ = {0, 0};

  Vector2 offset = follower->motion.offset;
  const float x = offset.x;
  if (x < left || x > right) return;
  // With touchSpeed 3 and a deltaTime of 0.02, a drag of 50 points gives movePos.x = -3, so an
  // offset of 0 goes to 3 and the camera shifts by -0.45.
  const float target = x - movePos.x;
  if (target <= left) {
    offset.x = left;
  } else if (target >= right) {
    offset.x = right;
  } else {
    if (mainCamera) {
      Transform& cam = mainCamera->transform();
      Vector3 p = cam.localPosition();
      p.x += movePos.x * kCameraShift;
      cam.SetLocalPosition(p);
    }
    offset.x = target;
  }
  follower->motion.offset = offset;
  follower->motion.rotationOffset = Vector3(0, 0, -offset.x);
  if (mainCamera) {
    Transform& cam = mainCamera->transform();
    const Vector3 e = cam.localEulerAngles();
    cam.SetLocalEulerAngles(Vector3(e.x, e.y, offset.x));
  }
}

void Player::Update() { TakeFrameDrag(); }  // a frame without a fixed step keeps its movement

void Player::TakeFrameDrag() {
  // The first caller in a frame takes the touch delta; without this, further fixed steps and
  // Update would add the same movement again.
  if (dragFrame_ == Time::frameCount) return;
  dragFrame_ = Time::frameCount;
  if (Input::touchCount() == 0) {
    drag_ = {0, 0};
    return;
  }
  const Touch& touch = Input::GetTouch(0);
  if (touch.phase == TouchPhase::Moved) {
    const float perPoint = Screen::pixelsPerPoint > 0 ? Screen::pixelsPerPoint : 1.0f;
    drag_ += touch.deltaPosition / perPoint;
  } else if (touch.phase != TouchPhase::Stationary) {
    drag_ = {0, 0};  // a new finger, or one that has gone
  }
}

void Player::StartTouch() {
  isStartTouched = true;
  IsStart = true;
}

void Player::Move_Start() {
  IsStart = true;
  Debug::Log(kMoveLogText);
}

void Player::Move_End() {
  IsStart = false;
  Debug::Log(kMoveLogText);
}

void Player::StopInput() { InputStop = true; }

void Player::ActiveFire(int level, bool isOn) {
  const RunStage* stage = RunStage::Current();
  const bool big = stage && stage->IsBig();
  // Levels 0, 1 and 2 give 1, 3 and 5 flames.
  const int target = big ? (isOn ? kFlameCount : 1) : level * 2 + 1;
  Transform& flames = ChildAt(transform(), kFlameGroupChild);
  if (isOn) {
    // More than five can never be lit; stop there rather than draw forever.
    const int reachable = target < kFlameCount ? target : kFlameCount;
    // Draws repeat until they hit an unlit flame, so activeCount must match the flames really lit
    // or the loop may not end.
    while (activeCount < reachable) {
      GameObject& flame = flames.GetChild(Random::Range(0, kFlameCount)).gameObject();
      if (!flame.activeSelf()) {
        flame.SetActive(true);
        ++activeCount;
      }
    }
  } else {
    // Flame 4 is never drawn here, so once lit it stays lit.
    while (activeCount > target) {
      GameObject& flame = flames.GetChild(Random::Range(0, kFlameCount - 1)).gameObject();
      if (flame.activeSelf()) {
        flame.SetActive(false);
        --activeCount;
      }
    }
  }
}

}  // namespace cr
