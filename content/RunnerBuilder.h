#pragma once
// The runner of "GameScene", with the layout the runner stage relies on (the parts that are read by
// position are created through the ChildSlots of Player and game/cards/CardFace.h, which check it):
//   "Player"        Player, SplineFollower, Animator ("Evolution", "Jump", "Final"), AudioSource
//     0 "Main Camera"   Camera tagged "MainCamera" (moves with the runner until the finish)
//     1 "Body"          tagged "Player": kinematic Rigidbody + trigger Collider;
//                       children UpperBody (Torso, Belt, Neck, Head, Hair, LeftArm, RightArm), Hips,
//                       LeftLeg, RightLeg, 4 "CardHolder" (0 "Card", 1 "Frame" RawImages); RunnerPose on "Player"
//                       swings the limbs and places the card
//     2 "Flames"        Flame0 .. Flame4, inactive
//     3 "Effects"       EvoParticle, BadParticle, GoodParticle, inactive
#include "game/runner/Player.h"

namespace cr {

class RunnerBuilder {
 public:
  static Player& Build();
};

}  // namespace cr
