/*
 * Builds one map's tree of game objects: a curve, the road, land and scenery laid along it, then
 * the gates, gems, traps, pads and finish at their distances on it. Build drives the rest and sets
 * the curve's points first, because everything placed later samples that curve. Objects stand in
 * the sample's frame, so local z runs along the track, local x across the road and local y up from
 * its surface. Materials come from one cache keyed by name. Templates keeps the finished trees and
 * rebuilds the set when one is gone.
 */
#include "content/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "content/MapLook.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Spline.h"
#include "game/runner/Final.h"
#include "game/runner/Gate.h"
#include "game/runner/Gem.h"
#include "game/runner/Jump.h"
#include "game/runner/Trap.h"
#include "game/runner/TrapBtn.h"

namespace cr {
namespace {

// Sizes in world units. The runner steers its centre within about ±18.
constexpr float kGateWidth = 16.5f;
constexpr float kGateHeight = 10;
constexpr float kRewardGateWidth = 12;
constexpr float kRoadSegment = 20;

// The colour counts only on the first call for a name. Later calls get the same shared material
// whatever colour they pass, so two looks need two names. The cache holds its own reference, which
// keeps each material alive for the rest of the process.
std::shared_ptr<Material> Mat(const std::string& name, Color c) {
  static std::map<std::string, std::shared_ptr<Material>> cache;
  auto& m = cache[name];
  if (!m) m = Material::Create(name, c);
  return m;
}

struct Placer {
  const SplineComputer& spline;
  Transform& root;
  GameObject& Put(const std::string& name, MapPlace p, float up = 0) const {
    const SplineSample s = spline.Evaluate(p.d);
    GameObject& go = GameObject::Create(name, &root);
    go.transform().SetPosition(s.position + s.right * p.x + s.up * up);
    go.transform().SetRotation(math::LookRotation(s.forward, s.up));
    return go;
  }
};

// Gives `go` a mesh at a local pose.
GameObject& Shape(GameObject& go, PrimitiveMesh mesh, std::shared_ptr<Material> mat, Vector3 localPos, Vector3 scale) {
  go.AddComponent<MeshRenderer>(mesh, std::move(mat));
  go.transform().SetLocalPosition(localPos);
  go.transform().SetLocalScale(scale);
  return go;
}

GameObject& Mesh(const std::string& name, GameObject& parent, PrimitiveMesh mesh, std::shared_ptr<Material> mat,
                 Vector3 localPos, Vector3 scale) {
  return Shape(GameObject::Create(name, parent), mesh, std::move(mat), localPos, scale);
}

// The box is in the object's own space, with the origin at road level, so callers raise the centre
// by at least half the height to keep the box above the road.
Collider& Trigger(GameObject& go, Vector3 size, Vector3 center) {
  Collider& c = go.AddComponent<Collider>();
  c.isTrigger = true;
  c.size = size;
  c.center = center;
  return c;
}

// The gate's label, at Gate::kLabelChild.
GameObject& Label(GameObject& parent, const std::string& text, Color color, float height) {
  // The slot fixes the label's place among the children, so the label is made before the gate's
  // other children. Local z of -0.6 brings the text towards the oncoming runner, clear of a value
  // gate's panel, whose front face is at -0.15.
  GameObject& go = CreateChild(parent, Gate::kLabelChild);
  TextMesh& t = go.AddComponent<TextMesh>(text);
  t.color = color;
  t.characterSize = 3;
  go.transform().SetLocalPosition({0, height, -0.6f});
  return go;
}

// The gate itself: Gate + Animator + trigger, its label and (unless `slideshowOnParent`) its
// slideshow.
GameObject& RewardGate(GameObject& go, const MapData::RewardGate& g, const CardArtSet& art, bool slideshowOnParent) {
  Gate& gate = go.AddComponent<Gate>();
  gate.isReward = true;
  gate.actualImages = art.epicSlides;
  gate.changeImageTime = g.interval;
  Animator& anim = go.AddComponent<Animator>();
  anim.controller = "GateRewardMoving";
  anim.AddBool("Move", true);
  Trigger(go, {kRewardGateWidth, kGateHeight, 1}, {0, kGateHeight / 2, 0});
  Label(go, "EPIC", Color{1, 0.85f, 0.2f, 1}, kGateHeight + 1.5f);
  // The label has taken child 0, so the slideshow lands at child 1 here. In the other layout the
  // caller makes it on the holder and this gate gets none. The arch comes last so that it cannot
  // take the slideshow's place.
  if (!slideshowOnParent) {
    GameObject& show = CreateChild(go, Gate::kSlideshowChild);
    show.AddComponent<SpriteRenderer>(art.epicSlides.empty() ? nullptr : art.epicSlides.front());
    show.transform().SetLocalPosition({0, kGateHeight / 2, 0});
    show.transform().SetLocalScale({5.5f, 5.5f, 1});
  }
  Mesh("Arch", go, PrimitiveMesh::Cube, Mat("gate_reward", {1, 0.8f, 0.2f, 0.5f}), {0, kGateHeight, 0},
       {kRewardGateWidth, 0.6f, 0.6f});
  return go;
}

// Cheap side scenery: one kind of prop a map, a few cubes (a sphere at most) each, sharing the
// map's two prop materials, placed on both sides of the road off its edge.
void Prop(MapData::PropKind kind, GameObject& at, const std::shared_ptr<Material>& main,
          const std::shared_ptr<Material>& second, float size, float turn) {
  using K = MapData::PropKind;
  // Scales offset and size together, so a prop grows from its foot and keeps its proportions.
  // Angles are in degrees and stay as given.
  auto part = [&](const char* name, PrimitiveMesh mesh, const std::shared_ptr<Material>& mat, Vector3 pos,
                  Vector3 scale, Vector3 euler = {0, 0, 0}) {
    GameObject& go = Mesh(name, at, mesh, mat, pos * size, scale * size);
    go.transform().SetLocalEulerAngles(euler);
  };
  switch (kind) {
    case K::Tree:
      part("Trunk", PrimitiveMesh::Cube, second, {0, 1.5f, 0}, {0.9f, 3, 0.9f});
      part("Crown", PrimitiveMesh::Sphere, main, {0, 4.6f, 0}, {4.6f, 4.2f, 4.6f});
      break;
    case K::Pine:
      part("Trunk", PrimitiveMesh::Cube, second, {0, 1, 0}, {0.8f, 2, 0.8f});
      part("Low", PrimitiveMesh::Cube, main, {0, 2.8f, 0}, {4.2f, 1.8f, 4.2f}, {0, 45 + turn, 0});
      part("Mid", PrimitiveMesh::Cube, main, {0, 4.4f, 0}, {3, 1.6f, 3}, {0, turn, 0});
      part("Top", PrimitiveMesh::Cube, main, {0, 5.9f, 0}, {1.7f, 1.6f, 1.7f}, {0, 45 + turn, 0});
      break;
    case K::Palm:
      part("Trunk", PrimitiveMesh::Cube, second, {0, 3.5f, 0}, {0.7f, 7, 0.7f}, {0, 0, 4});
      part("LeavesA", PrimitiveMesh::Cube, main, {0, 7.1f, 0}, {7, 0.35f, 1.5f}, {0, turn, -8});
      part("LeavesB", PrimitiveMesh::Cube, main, {0, 7.1f, 0}, {1.5f, 0.35f, 7}, {8, turn, 0});
      break;
    case K::Rock:
      part("Rock", PrimitiveMesh::Cube, main, {0, 1, 0}, {4, 2.4f, 3.4f}, {8, turn, 12});
      part("Pebble", PrimitiveMesh::Cube, second, {2.6f, 0.5f, 1.2f}, {1.6f, 1.1f, 1.5f}, {0, 30 + turn, 20});
      break;
    case K::Cactus:
      part("Stem", PrimitiveMesh::Capsule, main, {0, 3, 0}, {2.6f, 6, 2.6f});
      part("ArmL", PrimitiveMesh::Capsule, main, {-1.4f, 3.6f, 0}, {1.4f, 2.6f, 1.4f});
      part("ArmR", PrimitiveMesh::Capsule, main, {1.4f, 2.6f, 0}, {1.4f, 2.2f, 1.4f});
      break;
    case K::Building: {
      // The fraction of turn * 7.31 varies the height from 10 to just under 22. A turn of 45 gives
      // 328.95, a fraction of 0.95 and a height of 21.4, which part then multiplies by size.
      const float h = 10 + 12 * std::fmod(turn * 7.31f, 1.0f);
      part("Block", PrimitiveMesh::Cube, main, {0, h / 2, 0}, {8, h, 8});
      part("Windows", PrimitiveMesh::Cube, second, {0, h * 0.55f, 0}, {8.2f, h * 0.08f, 8.2f});
      part("Roof", PrimitiveMesh::Cube, main, {0, h + 0.6f, 0}, {5, 1.2f, 5});
      break;
    }
    case K::Crystal:
      part("Shard", PrimitiveMesh::Cube, main, {0, 2.6f, 0}, {1.6f, 5.2f, 1.6f}, {0, 45 + turn, 10});
      part("Small", PrimitiveMesh::Cube, second, {1.6f, 1.4f, 0.4f}, {1, 2.8f, 1}, {0, 20 + turn, -25});
      break;
    case K::Lamp:
      part("Post", PrimitiveMesh::Cube, second, {0, 3.5f, 0}, {0.4f, 7, 0.4f});
      part("Bulb", PrimitiveMesh::Cube, main, {0, 7.3f, 0}, {1.2f, 1.2f, 1.2f}, {0, 45, 0});
      break;
    case K::None: break;
  }
}

void Scenery(const MapData& map, const SplineComputer& spline, GameObject& root, const std::string& tag) {
  const MapData::Look& look = map.look;
  // Land on both sides, under the road: wide flat pieces, drawn before the road.
  constexpr float kLandPiece = 60, kLandWidth = 240;
  GameObject& land = GameObject::Create("Land", root);
  // Starts half a piece behind the start and goes on past the end, so land also lies beside the
  // run-up and beyond the track. For a length of 100 the centres are -30, 30, 90, 150 and 210.
  for (float d = -kLandPiece / 2; d < spline.length() + 2 * kLandPiece; d += kLandPiece) {
    const SplineSample s = spline.Evaluate(std::clamp(d, 0.0f, spline.length()));
    // Off either end the sample is held at the end of the curve and the remainder is laid straight
    // along its direction: d = 150 on a track of 100 lies 50 past the end. Within the track the
    // remainder is 0.
    const Vector3 at = s.position + s.forward * (d - std::clamp(d, 0.0f, spline.length()));
    GameObject& piece = Mesh("LandPiece", land, PrimitiveMesh::Cube, Mat(tag + "land", look.ground), {0, 0, 0},
                             {kLandWidth, 0.4f, kLandPiece + 2});
    // The land is 0.4 thick, so its top lies 0.3 below the curve, while the road's top is level
    // with the curve. That keeps the two surfaces apart.
    piece.transform().SetPosition(at - s.up * 0.5f);
    piece.transform().SetRotation(math::LookRotation(s.forward, s.up));
  }
  if (look.prop == MapData::PropKind::None) return;
  const auto main = Mat(tag + "prop_a", look.propColor);
  const auto second = Mat(tag + "prop_b", look.propColor2);
  GameObject& scenery = GameObject::Create("Scenery", root);
  int n = 0;
  // The step must be above 0 or the loop would not end; Parse accepts 12 to 200. Props go on up to
  // 40 units past the track's end.
  for (float d = look.every / 2; d < spline.length() + 40; d += look.every, ++n) {
    for (int side = -1; side <= 1; side += 2) {
      // A fixed scatter per place, so every build of the map looks the same.
      const float r = std::fmod(static_cast<float>(n * 37 + (side + 1) * 11) * 0.618034f, 1.0f);
      // r runs from 0 to just under 1, so on a road 40 wide props stand 27 to 41 units from the
      // centre line. The first left prop has r = 0 and stands at -27; the first right one has 22 *
      // 0.618034 = 13.597, so r = 0.597 and x is about 35.4.
      const float x = static_cast<float>(side) * (map.width / 2 + 7 + 14 * r);
      // The right side is shifted by half a step, so props do not face each other in pairs: with
      // every = 30 the left ones start at 15 and the right ones at 30. The cap holds the shift
      // within the 40 unit tail.
      const float along = std::min(d + (side > 0 ? look.every / 2 : 0), spline.length() + 40);
      const SplineSample s = spline.Evaluate(std::min(along, spline.length()));
      GameObject& prop = GameObject::Create("Prop", scenery);
      prop.transform().SetPosition(s.position + s.forward * (along - std::min(along, spline.length())) + s.right * x);
      prop.transform().SetRotation(math::LookRotation(s.forward, s.up));
      Prop(look.prop, prop, main, second, 0.8f + 0.5f * r, 90 * r);
    }
  }
}

// The arch over the finish line: two posts and a banner with the word on it.
void FinishArch(GameObject& finish, float width) {
  constexpr float kHeight = 15;
  const float postX = width / 2 - 1;
  const auto post = Mat("finish_post", {0.95f, 0.95f, 0.98f, 1});
  const auto banner = Mat("finish_banner", {0.9f, 0.2f, 0.3f, 1});
  GameObject& arch = GameObject::Create("FinishArch", finish);
  for (float x : {-postX, postX}) {
    Mesh("Post", arch, PrimitiveMesh::Cube, post, {x, kHeight / 2, 0}, {1.6f, kHeight, 1.6f});
    Mesh("Knob", arch, PrimitiveMesh::Sphere, Mat("finish_knob", {1, 0.8f, 0.2f, 1}), {x, kHeight + 0.9f, 0},
         {2, 2, 2});
  }
  Mesh("Banner", arch, PrimitiveMesh::Cube, banner, {0, kHeight - 1.6f, 0}, {width - 1, 3.2f, 0.8f});
  GameObject& word = GameObject::Create("Word", arch);
  TextMesh& t = word.AddComponent<TextMesh>("FINISH");
  t.color = Color{1, 1, 1, 1};
  t.characterSize = 2.6f;
  // The banner's front face is at z = -0.4, so the word sits 0.1 before it, on the side the runner
  // comes from.
  word.transform().SetLocalPosition({0, kHeight - 1.6f, -0.5f});
}

}  // namespace

// Expects a map that passed Parse: the button lookup, the sign of a gate and the prop spacing rely
// on its checks. Traps are built before buttons because a button is given a pointer to its trap.
GameObject& MapBuilder::Build(const MapData& map, const CardArtSet& art) {
  GameObject& root = Engine::Get().CreateTemplate(map.name);
  SplineComputer& spline = root.AddComponent<SplineComputer>();
  spline.SetPoints(map.points);
  const Placer at{spline, root.transform()};

  const MapData::Look& look = map.look;
  root.AddComponent<MapLook>().sky = look.sky;
  const std::string tag = map.name + "_";  // materials are shared within a map, not across maps
  // Road in segments that follow the curve.
  GameObject& road = GameObject::Create("Road", root);
  for (float d = kRoadSegment / 2; d < spline.length(); d += kRoadSegment) {
    const SplineSample s = spline.Evaluate(d);
    // The cast drops the fraction to number the pieces: centre 10 is piece 0 and takes road_b,
    // centre 30 is piece 1 and takes road_a.
    const bool odd = static_cast<int>(d / kRoadSegment) % 2 != 0;
    GameObject& seg = Mesh("RoadSegment", road, PrimitiveMesh::Cube,
                           Mat(tag + (odd ? "road_a" : "road_b"), odd ? look.roadA : look.roadB), {0, 0, 0},
                           {map.width, 0.4f, kRoadSegment + 1});
    seg.transform().SetPosition(s.position - s.up * 0.2f);
    seg.transform().SetRotation(math::LookRotation(s.forward, s.up));
  }
  // A run-up behind the start line, so the camera behind the runner looks down on road, not sky.
  {
    const SplineSample start = spline.Evaluate(0);
    constexpr float kRunUp = 60;
    GameObject& runUp =
        Mesh("RunUp", road, PrimitiveMesh::Cube, Mat(tag + "road_b", look.roadB), {0, 0, 0}, {map.width, 0.4f, kRunUp});
    runUp.transform().SetPosition(start.position - start.forward * (kRunUp / 2) - start.up * 0.2f);
    runUp.transform().SetRotation(math::LookRotation(start.forward, start.up));
  }

  Scenery(map, spline, root, tag);

  for (const MapData::ValueGate& g : map.valueGates) {
    GameObject& go = at.Put("Gate", g);
    Gate& gate = go.AddComponent<Gate>();
    // Sign and size are stored apart: a value of -5 becomes isPositive false with textPoint 5.
    // Parse refuses 0, which would otherwise come out as a negative gate worth nothing.
    gate.isPositive = g.value > 0;
    gate.textPoint = g.value > 0 ? g.value : -g.value;
    Trigger(go, {kGateWidth, kGateHeight, 1}, {0, kGateHeight / 2, 0});
    const Color tint = gate.isPositive ? Color{0.2f, 0.55f, 1, 0.45f} : Color{1, 0.25f, 0.25f, 0.45f};
    Label(go, "", Color{1, 1, 1, 1}, kGateHeight / 2);  // the gate writes its value here
    Mesh("Panel", go, PrimitiveMesh::Cube, Mat(gate.isPositive ? "gate_plus" : "gate_minus", tint),
         {0, kGateHeight / 2, 0}, {kGateWidth, kGateHeight, 0.3f});
  }

  for (const MapData::RewardGate& g : map.rewardGates) {
    switch (g.kind) {
      case MapData::RewardKind::Plain: RewardGate(at.Put(g.name, g), g, art, false); break;
      case MapData::RewardKind::Moving: {
        GameObject& holder = at.Put(g.name, g);
        // The slideshow belongs to the holder, so the gate is told to build none. The gate is made
        // first to get the holder's child 0, which leaves child 1 for the slideshow.
        RewardGate(CreateChild(holder, Gate::kHeldGateChild), g, art, true);
        GameObject& show = CreateChild(holder, Gate::kSlideshowChild);
        show.AddComponent<SpriteRenderer>(art.epicSlides.empty() ? nullptr : art.epicSlides.front());
        show.transform().SetLocalPosition({0, kGateHeight / 2, 0});
        show.transform().SetLocalScale({5.5f, 5.5f, 1});
        break;
      }
      case MapData::RewardKind::MovingParent: {
        GameObject& holder = at.Put(g.name, g);
        GameObject& gate = CreateChild(holder, Gate::kHeldGateChild);
        RewardGate(gate, g, art, false);
        gate.SetActive(false);  // switched on for later passes over this map
        break;
      }
    }
  }

  for (const MapPlace& p : map.gems) {
    GameObject& go = at.Put("Gem", p);
    go.AddComponent<Gem>();
    Trigger(go, {2.5f, 2.5f, 2.5f}, {0, 1.5f, 0});
    GameObject& mesh = Shape(CreateChild(go, Gem::kMeshChild), PrimitiveMesh::Cube, Mat("gem", {0.3f, 1, 0.6f, 1}),
                             {0, 1.5f, 0}, {1.3f, 1.3f, 1.3f});
    mesh.transform().SetLocalEulerAngles({45, 0, 45});
  }

  std::map<std::string, GameObject*> traps;
  for (const MapData::Trap& t : map.traps) {
    GameObject& go = at.Put("Trap", t);
    go.AddComponent<Trap>();
    Trigger(go, {8, 2, 3}, {0, 1, 0});
    Mesh("Spikes", go, PrimitiveMesh::Cube, Mat("trap", {0.85f, 0.15f, 0.1f, 1}), {0, 0.6f, 0}, {8, 1.2f, 3});
    traps[t.id] = &go;
  }
  for (const MapData::TrapButton& b : map.trapButtons) {
    GameObject& go = at.Put("TrapBtn", b);
    // at() throws std::out_of_range for an unknown id. Parse has already refused maps whose
    // buttons name no trap.
    go.AddComponent<TrapBtn>().Trap = traps.at(b.trap);
    Trigger(go, {4, 2, 4}, {0, 1, 0});
    Mesh("Button", go, PrimitiveMesh::Cylinder, Mat("trap_button", {1, 0.85f, 0.1f, 1}), {0, 0.15f, 0}, {4, 0.3f, 4});
  }

  for (const MapPlace& p : map.jumpPads) {
    GameObject& pad = at.Put("JumpPad", p);
    Animator& anim = pad.AddComponent<Animator>();
    anim.controller = "JumpPad";
    anim.AddBool("Jump");
    Mesh("PadMesh", pad, PrimitiveMesh::Cube, Mat("jump_pad", {0.6f, 0.3f, 1, 1}), {0, 0.25f, 0}, {8, 0.5f, 6});
    // No slot checks the layout here: the mesh above is child 0 only because it is created first,
    // which puts this trigger at child 1.
    GameObject& trigger = GameObject::Create("JumpTrigger", pad);
    trigger.AddComponent<Jump>();
    Trigger(trigger, {8, 2, 6}, {0, 1, 0});
  }

  // Finish, ending marks ahead of it, confetti around the runner's mark.
  GameObject& finish = at.Put("Finish", {map.finishD, 0});
  Final& final = finish.AddComponent<Final>();
  Trigger(finish, {map.width, 12, 2}, {0, 6, 0});
  Mesh("FinishLine", finish, PrimitiveMesh::Cube, Mat("finish", {1, 1, 1, 1}), {0, 0.05f, 0}, {map.width, 0.2f, 2});
  FinishArch(finish, map.width);
  GameObject& playerpos = GameObject::Create("playerpos", finish);
  playerpos.transform().SetLocalPosition({0, 0, 15});
  // The winner's podium under the runner's mark: a low gold step the runner stands on.
  Mesh("Podium", finish, PrimitiveMesh::Cylinder, Mat("podium", {1, 0.78f, 0.25f, 1}), {0, -0.1f, 15}, {9, 0.3f, 9});
  Mesh("PodiumRim", finish, PrimitiveMesh::Cylinder, Mat("podium_rim", {0.85f, 0.5f, 0.15f, 1}), {0, -0.25f, 15},
       {10.5f, 0.3f, 10.5f});
  playerpos.transform().SetLocalEulerAngles({0, 180, 0});  // the runner turns to the camera
  GameObject& camerapos = GameObject::Create("camerapos", finish);
  // Far and high enough to frame the whole runner with the card held over its head.
  camerapos.transform().SetLocalPosition({0, 8.5f, -2});
  camerapos.transform().SetLocalEulerAngles({3, 0, 0});
  final.playerpos = &playerpos.transform();
  final.camerapos = &camerapos.transform();
  for (int i = 0; i < map.confetti; ++i) {
    GameObject& c = GameObject::Create(fmt::format("Confetti{}", i), finish);
    ParticleSystem& ps = c.AddComponent<ParticleSystem>();
    ps.startColor = CardArt::Hsv(static_cast<float>(i) * 120, 0.7f, 1);
    ps.burstCount = 60;
    ps.duration = 3.2f;   // still drifting down when the result screen comes up
    ps.startSize = 0.8f;  // paper you can see from the ending camera
    ps.startSpeed = 11;
    // Integer division centres an odd count: for 3 the offsets are -8, 0 and 8. At z = 18 the
    // bursts are 3 units behind the runner's mark, as seen from the ending camera.
    const float side = static_cast<float>(i - map.confetti / 2) * 8;
    c.transform().SetLocalPosition({side, 2, 18});
    c.SetActive(false);
    final.confetties.emplace_back(&ps);
  }
  return root;
}

// The cached references can go dead when the engine is reset, so each call tests them. An empty
// cache counts as not alive, which makes the first call build.
std::vector<Ref<GameObject>> MapBuilder::Templates() {
  static std::vector<Ref<GameObject>> cache;
  bool alive = !cache.empty();
  for (const Ref<GameObject>& t : cache) alive = alive && static_cast<bool>(t);
  // One dead entry discards the whole set, so the result stays in map order with one template per
  // map and no mix of old and new.
  if (!alive) {
    cache.clear();
    const CardArtSet& art = CardArt::Get();
    for (const MapData& m : MapData::All()) cache.emplace_back(&Build(m, art));
  }
  return cache;
}

}  // namespace cr
