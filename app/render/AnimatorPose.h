#pragma once
// How an Animator's flags show as motion. The game only sets flags; the renderer turns them into a
// world-space offset of the animator's object and everything under it, at draw time only (the
// game's transforms, colliders and the camera hanging under the runner are not moved):
//   "Jump"       rising: a hop (the runner) or a spring (a jump pad, controller "JumpPad");
//   "Evolution"  rising: a short swell of the whole object (the level-up pulse);
//   "Final"      while set: the finish pose, small happy hops and a sway;
//   "isDeal"     while set: an arm reaches forward along its own +z (over the table, to shake hands);
//   "isNego"     while set: the arm lifts a little and rocks its hand (so-so);
//   "isDeny"     while set: the arm pulls up and back and shakes (no!);
//   "Push"       while set: a 3D button is pressed down along its own up axis (the UI renderer shows
//                a pressed UI button darker).
// Timing comes from Animator::LastChanged (scaled game time). A flag that is already back to false
// is taken to have risen kPulse seconds before it fell, which is how the game's effects pulse it,
// so a picture taken at any moment shows the motion the player would see then.
#include "engine/core/Math.h"

namespace cr {

class Animator;
class Transform;

class AnimatorPose {
 public:
  static constexpr double kPulse = 0.1;
  static constexpr double kHopSeconds = 0.7;
  static constexpr float kHopHeight = 3.0f;  // world units
  static constexpr double kSwellSeconds = 0.35;
  static constexpr float kSwellScale = 0.25f;
  static constexpr double kReachSeconds = 0.25;  // an arm's gesture eases in over this
  static constexpr float kReach = 3.2f;          // world units an arm reaches on Deal
  static constexpr float kPushDepth = 0.3f;      // world units a 3D button goes down

  // The world-space matrix to put in front of the world matrices of the animator's object and its
  // descendants at time `now`; the identity when nothing moves.
  static Matrix4 WorldOffset(const Animator& animator, const Transform& at, double now);
  // Seconds since the flag last rose, or a negative number when it never did.
  static double SinceRise(const Animator& animator, const char* flag, double now);
};

}  // namespace cr
