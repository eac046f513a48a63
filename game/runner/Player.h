#pragma once
// The runner: follows the stage's spline at speed 48 while IsStart is set (and IsStuck is not),
// and turns the first finger's drag into a sideways offset within [left, right], leaning the
// runner and rolling the camera with it. It also holds the animator, sounds and particle effects
// that the track objects, the evolution step and the finish use.
//
// Object layout the game relies on (the runner is the object of this component):
//   child 1  "Body": trigger collider tagged "Player" (kinematic Rigidbody); its child 4 is the
//            "CardHolder", a card face (see game/cards/CardFace.h). Track objects find the runner
//            as the Player of the body's parent.
//   child 2  "Flames": five flame objects, all inactive at the start (see ActiveFire).
// The positions are the ChildSlots below; RunnerBuilder creates each part through them.
//   mainCamera hangs somewhere below the runner until the finish detaches it.
// Steering runs on fixed steps and moves the runner by the finger's distance in points (CSS pixels
// in the page: Screen::pixelsPerPoint), whatever the frame rate and the picture's size: a frame's
// movement is steered by the first fixed step of that frame, or, when a frame has none, by the next
// one's; further fixed steps of the same frame add nothing.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/Animator.h"
#include "engine/render/AudioClip.h"
#include "engine/render/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spline.h"

namespace cr {

class Player : public MonoBehaviour {
  CR_COMPONENT(Player)
  Player() = default;
  Player(const Player&) = default;

  // Steering bounds of the lateral offset (not symmetric).
  static inline float leftBound = -17.5f;
  static inline float rightBound = 18.0f;
  // Speed along the spline while running.
  static constexpr float kRunSpeed = 48.0f;
  // The layout above.
  static constexpr ChildSlot kBodyChild{1, "Body"};              // of the runner
  static constexpr ChildSlot kFlameGroupChild{2, "Flames"};      // of the runner
  static constexpr ChildSlot kCardHolderChild{4, "CardHolder"};  // of the body
  static constexpr int kFlameCount = 5;                          // flames in the flame group

  float left = leftBound;
  float right = rightBound;
  float touchSpeed = 3;
  Vector3 movePos{0, 0, 0};
  bool IsStart = true;
  bool IsStuck = false;
  bool InputStop = false;
  Ref<GameObject> mainCamera;
  Ref<Animator> anim;
  Ref<AudioSource> audio;
  std::shared_ptr<AudioClip> moneySound;
  std::shared_ptr<AudioClip> upSound;
  std::shared_ptr<AudioClip> downSound;
  std::shared_ptr<AudioClip> ClapSound;
  Ref<ParticleSystem> evoParticle;
  Ref<ParticleSystem> badParticle;
  Ref<ParticleSystem> goodParticle;
  Ref<SplineFollower> follower;
  int activeCount = 0;
  bool isStartTouched = false;

  static inline Ref<Player> instance;
  // The newest runner, or nullptr.
  static Player* Instance() { return instance.get(); }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  void StartTouch();
  void Move_Start();
  void Move_End();
  void StopInput();
  // Brings the number of lit flames to level*2+1 (or 5 / 1 with GameManager::isBig), lighting or
  // putting out random flames; flame 4 is never put out. Expects level 0 to 2.
  void ActiveFire(int level, bool isOn);

  static void DeclareFields(Fields<Player>& f) {
    CR_FIELD(f, left);
    CR_FIELD(f, right);
    CR_FIELD(f, touchSpeed);
    CR_FIELD(f, movePos);
    CR_FIELD(f, IsStart);
    CR_FIELD(f, IsStuck);
    CR_FIELD(f, InputStop);
    CR_FIELD(f, mainCamera);
    CR_FIELD(f, anim);
    CR_FIELD(f, audio);
    CR_FIELD(f, moneySound);
    CR_FIELD(f, upSound);
    CR_FIELD(f, downSound);
    CR_FIELD(f, ClapSound);
    CR_FIELD(f, evoParticle);
    CR_FIELD(f, badParticle);
    CR_FIELD(f, goodParticle);
    CR_FIELD(f, follower);
    CR_FIELD(f, activeCount);
    CR_FIELD(f, isStartTouched);
  }

 private:
  // Adds this frame's movement of the first finger to the drag not steered yet (once a frame).
  void TakeFrameDrag();
  Vector2 drag_{0, 0};  // points not steered yet
  long long dragFrame_ = -1;
};

}  // namespace cr
