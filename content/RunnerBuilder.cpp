/*
 * Builds the runner's object tree out of primitive meshes, from the gameplay root down to the
 * trigger body, the jointed figure, the card, the flames and the particle effects. Each object
 * needs its parent to exist first, so Build works from the root outwards. It hands references to
 * the finished parts to Player and RunnerPose, and RunnerPose then moves the limb pivots, the
 * upper body and the card holder in LateUpdate. Positions and sizes set here therefore have to
 * agree with the offsets used there.
 */
#include "content/RunnerBuilder.h"

#include <fmt/format.h>

#include "content/RunnerPose.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/cards/CardFace.h"
#include "game/cards/CardFacing.h"

namespace cr {
namespace {

GameObject& BodyPart(const std::string& name, GameObject& parent, PrimitiveMesh mesh,
                     const std::shared_ptr<Material>& mat, Vector3 pos, Vector3 scale) {
  GameObject& go = GameObject::Create(name, parent);
  go.AddComponent<MeshRenderer>(mesh, mat);
  go.transform().SetLocalPosition(pos);
  go.transform().SetLocalScale(scale);
  return go;
}

// Returns the component while its object stays inactive, so nothing shows until that object is
// activated.
Ref<ParticleSystem> Effect(const std::string& name, GameObject& parent, Color color, int burst) {
  GameObject& go = GameObject::Create(name, parent);
  ParticleSystem& ps = go.AddComponent<ParticleSystem>();
  ps.startColor = color;
  ps.burstCount = burst;
  ps.startSize = 0.6f;  // sparks big enough to read behind the runner at speed
  go.transform().SetLocalPosition({0, 4, 0});
  go.SetActive(false);
  return &ps;
}

}  // namespace

Player& RunnerBuilder::Build() {
  GameObject& runner = GameObject::Create("Player");
  Player& p = runner.AddComponent<Player>();
  SplineFollower& follower = runner.AddComponent<SplineFollower>();
  p.follower = &follower;
  Animator& anim = runner.AddComponent<Animator>();
  anim.controller = "Runner";
  for (const char* flag : {"Evolution", "Jump", "Final"}) anim.AddBool(flag);
  p.anim = &anim;
  p.audio = &runner.AddComponent<AudioSource>();
  p.moneySound = AudioClip::Create("money", 0.25f);
  p.upSound = AudioClip::Create("up", 0.6f);
  p.downSound = AudioClip::Create("down", 0.5f);
  p.ClapSound = AudioClip::Create("clap", 2.5f);

  GameObject& camera = GameObject::Create("Main Camera", runner);
  camera.tag = "MainCamera";
  camera.AddComponent<Camera>().fieldOfView = 60;
  camera.transform().SetLocalPosition({0, 14, -24});
  camera.transform().SetLocalEulerAngles({22, 0, 0});
  p.mainCamera = &camera;

  GameObject& body = CreateChild(runner, Player::kBodyChild);
  body.tag = "Player";
  Rigidbody& rb = body.AddComponent<Rigidbody>();
  rb.isKinematic = true;
  rb.useGravity = false;
  Collider& col = body.AddComponent<Collider>();
  col.isTrigger = true;
  // The centre is half the height, so the box stands on the body's origin and spans y 0 to 6.
  col.size = {2, 6, 2};
  col.center = {0, 3, 0};
  // One figure whose parts overlap where they join: legs from the hips, arms from the shoulders,
  // the neck between torso and head. Limbs hang from pivots that RunnerPose swings.
  auto skin = Material::Create("runner_skin", {0.98f, 0.8f, 0.65f, 1});
  auto suit = Material::Create("runner_suit", {0.2f, 0.3f, 0.8f, 1});
  auto trim = Material::Create("runner_trim", {0.95f, 0.95f, 1, 1});
  auto hair = Material::Create("runner_hair", {0.32f, 0.2f, 0.12f, 1});
  auto shoe = Material::Create("runner_shoe", {0.9f, 0.25f, 0.2f, 1});
  // Sits on the root, not the body, because its LateUpdate looks for Player on its own object.
  RunnerPose& pose = runner.AddComponent<RunnerPose>();
  pose.anim = &anim;
  // Left at the body's origin: RunnerPose overwrites this local position with the bob, so an
  // offset set here would be lost.
  GameObject& upper = GameObject::Create("UpperBody", body);
  pose.upperBody = &upper.transform();
  BodyPart("Torso", upper, PrimitiveMesh::Capsule, suit, {0, 3.45f, 0}, {3.1f, 2.7f, 2.3f});
  BodyPart("Belt", upper, PrimitiveMesh::Cylinder, trim, {0, 2.55f, 0}, {1.45f, 0.3f, 1.1f});
  BodyPart("Neck", upper, PrimitiveMesh::Cylinder, skin, {0, 4.85f, 0}, {0.55f, 0.5f, 0.55f});
  BodyPart("Head", upper, PrimitiveMesh::Sphere, skin, {0, 5.65f, 0.05f}, {1.5f, 1.55f, 1.5f});
  auto eye = Material::Create("runner_eye", {0.12f, 0.1f, 0.14f, 1});
  for (float x : {-0.3f, 0.3f})
    BodyPart("Eye", upper, PrimitiveMesh::Cube, eye, {x, 5.75f, 0.74f}, {0.2f, 0.26f, 0.1f});
  BodyPart("Hair", upper, PrimitiveMesh::Sphere, hair, {0, 5.9f, -0.18f}, {1.62f, 1.4f, 1.55f});
  auto limb = [&](const char* name, GameObject& parent, Vector3 pivot, const std::shared_ptr<Material>& mat,
                  float length, float thick, const std::shared_ptr<Material>& end, Vector3 endScale) {
    // The joint is the pivot and both meshes hang below it. A leg of length 2.3 gets its capsule
    // centred at -1.15 + 0.15 = -1.0 with a y scale of 2.6; the extra 0.3 covers the joint while
    // it swings.
    GameObject& joint = GameObject::Create(name, parent);
    joint.transform().SetLocalPosition(pivot);
    BodyPart("Limb", joint, PrimitiveMesh::Capsule, mat, {0, -length / 2 + 0.15f, 0},
             {thick * 2, length + 0.3f, thick * 2});
    // Moved forward by a quarter of its depth, so a shoe 0.95 deep sits about 0.24 ahead of the
    // leg.
    BodyPart("End", joint, PrimitiveMesh::Cube, end, {0, -length, endScale.z * 0.25f}, endScale);
    return &joint.transform();
  };
  // Hips and the legs follow UpperBody as children 1 to 3, which leaves index 4 for the card
  // holder; a child inserted before it would shift that slot.
  BodyPart("Hips", body, PrimitiveMesh::Capsule, suit, {0, 2.35f, 0}, {2.9f, 0.9f, 2.1f});
  pose.leftLeg = limb("LeftLeg", body, {-0.45f, 2.45f, 0}, suit, 2.3f, 0.4f, shoe, {0.6f, 0.35f, 0.95f});
  pose.rightLeg = limb("RightLeg", body, {0.45f, 2.45f, 0}, suit, 2.3f, 0.4f, shoe, {0.6f, 0.35f, 0.95f});
  // The card the runner carries, held out in front over its head (RunnerPose places it).
  GameObject& holder = CreateChild(body, Player::kCardHolderChild);
  holder.transform().SetLocalPosition(pose.cardHeld);
  // At this scale the 96 by 144 card measures 2.88 by 4.32 units. RunnerPose puts the hands 1.2 to
  // each side and 2.0 below its centre, just inside the lower corners, so change these numbers
  // together.
  holder.transform().SetLocalScale({0.03f, 0.03f, 0.03f});
  holder.AddComponent<CardFacing>();  // never mirrored when the runner turns to the camera
  for (ChildSlot slot : {card_face::kPictureChild, card_face::kFrameChild}) {
    GameObject& img = CreateChild(holder, slot);
    RectTransform& rt = img.AddComponent<RectTransform>();
    rt.sizeDelta = {96, 144};
    img.AddComponent<RawImage>().raycastTarget = false;
  }
  pose.cardHolder = &holder.transform();
  // Parented to the upper body, unlike the legs, so the shoulders rise with the bob that
  // RunnerPose adds when it aims the arms.
  pose.leftArm = limb("LeftArm", upper, {-1.05f, 4.45f, 0}, suit, 2.2f, 0.28f, skin, {0.45f, 0.45f, 0.45f});
  pose.rightArm = limb("RightArm", upper, {1.05f, 4.45f, 0}, suit, 2.2f, 0.28f, skin, {0.45f, 0.45f, 0.45f});

  GameObject& flames = CreateChild(runner, Player::kFlameGroupChild);
  auto fire = Material::Create("flame", {1, 0.55f, 0.1f, 1});
  for (int i = 0; i < Player::kFlameCount; ++i) {
    // Integer division gives the middle index: with five flames, i - 2 runs from -2 to 2 and x
    // from -1.2 to 1.2.
    const float x = static_cast<float>(i - Player::kFlameCount / 2) * 0.6f;
    BodyPart(fmt::format("Flame{}", i), flames, PrimitiveMesh::Sphere, fire, {x, 0.4f, -1.2f}, {0.5f, 0.8f, 0.5f})
        .SetActive(false);
  }

  GameObject& effects = GameObject::Create("Effects", runner);
  p.evoParticle = Effect("EvoParticle", effects, {1, 0.9f, 0.3f, 1}, 50);
  p.badParticle = Effect("BadParticle", effects, {0.9f, 0.1f, 0.1f, 1}, 30);
  p.goodParticle = Effect("GoodParticle", effects, {0.3f, 1, 0.6f, 1}, 20);
  return p;
}

}  // namespace cr
