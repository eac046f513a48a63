#pragma once
// How an Animator's flags show as motion. The game only sets flags; the renderer turns them into a
// world-space offset of the animator's object and everything under it, at draw time only (the
// game's transforms, colliders and the camera hanging under the runner are not moved):
//   "Jump"       rising: a hop (the runner) or a spring (a jump pad, controller "JumpPad");
//   "Evolution"  rising: a short swell of the whole object (the level-up pulse);
//   "Final"      while set: the finish pose, small happy hops and a sway.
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

  // The world-space matrix to put in front of the world matrices of the animator's object and its
  // descendants at time `now`; the identity when nothing moves.
  static Matrix4 WorldOffset(const Animator& animator, const Transform& at, double now);
  // Seconds since the flag last rose, or a negative number when it never did.
  static double SinceRise(const Animator& animator, const char* flag, double now);
};

}  // namespace cr
