/*
 * Turns parsed map data into a tree of engine objects. Build samples the track's spline at each
 * object's distance, places the object there facing along the track, then adds its components and
 * children in local coordinates. Child order matters, because some children are read by position,
 * and traps are built before the buttons that refer to them. Templates runs Build over the loaded
 * maps and keeps the results in a static cache, which it rebuilds when a cached object no longer
 * exists. Materials sit in a second static cache and are shared between objects and maps.
 */
#include "content/MapBuilder.h"

#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>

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

// The cache key is the name alone: the colour counts on the first call for a name and is ignored
// afterwards. A new colour therefore needs a new name, as with gate_plus and gate_minus.
std::shared_ptr<Material> Mat(const std::string& name, Color c) {
  static std::map<std::string, std::shared_ptr<Material>> cache;
  auto& m = cache[name];
  if (!m) m = Material::Create(name, c);
  return m;
}

// Holds references to the spline and the root transform, so it must not outlive either. Build
// keeps it as a local.
struct Placer {
  const SplineComputer& spline;
  Transform& root;
  // Samples the spline at distance p.d, then shifts by p.x along the track's right vector and by
  // `up` along its up vector. With d 30 and x -5 the object stands 30 units down the track and 5
  // to the left of the centre line. The rotation points local z along the track, so children with
  // positive z lie further on.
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

Collider& Trigger(GameObject& go, Vector3 size, Vector3 center) {
  Collider& c = go.AddComponent<Collider>();
  c.isTrigger = true;
  c.size = size;
  c.center = center;
  return c;
}

// The gate's label, at Gate::kLabelChild.
GameObject& Label(GameObject& parent, const std::string& text, Color color, float height) {
  // Has to run before the parent gets any other child, since the label's slot is read by position.
  // The callers below add their panel, slideshow or arch after it.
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
  // The slideshow is created between the label and the arch to take its place right after the
  // label. With `slideshowOnParent` the caller creates it on the holder instead.
  if (!slideshowOnParent) {
    GameObject& show = CreateChild(go, Gate::kSlideshowChild);
    // Without epic slides the renderer starts with a null sprite; calling front() on an empty
    // vector would be undefined behaviour.
    show.AddComponent<SpriteRenderer>(art.epicSlides.empty() ? nullptr : art.epicSlides.front());
    show.transform().SetLocalPosition({0, kGateHeight / 2, 0});
    show.transform().SetLocalScale({5.5f, 5.5f, 1});
  }
  Mesh("Arch", go, PrimitiveMesh::Cube, Mat("gate_reward", {1, 0.8f, 0.2f, 0.5f}), {0, kGateHeight, 0},
       {kRewardGateWidth, 0.6f, 0.6f});
  return go;
}

}  // namespace

// Creates the root as a template and gives it the spline before anything else, because the road,
// the placed objects and the finish all sample that curve. Distances in `map` are expected to have
// passed MapData::Parse, which bounds them by the track's length.
GameObject& MapBuilder::Build(const MapData& map, const CardArtSet& art) {
  GameObject& root = Engine::Get().CreateTemplate(map.name);
  SplineComputer& spline = root.AddComponent<SplineComputer>();
  spline.SetPoints(map.points);
  const Placer at{spline, root.transform()};

  // Road in segments that follow the curve.
  GameObject& road = GameObject::Create("Road", root);
  // `d` is the centre of a segment, so it starts half a segment in. A 95 unit track gets centres
  // at 10, 30, 50, 70 and 90. Each piece is one unit longer than the step, which makes neighbours
  // overlap and covers the cracks a bend would open.
  for (float d = kRoadSegment / 2; d < spline.length(); d += kRoadSegment) {
    const SplineSample s = spline.Evaluate(d);
    GameObject& seg =
        Mesh("RoadSegment", road, PrimitiveMesh::Cube,
             Mat(static_cast<int>(d / kRoadSegment) % 2 ? "road_a" : "road_b",
                 static_cast<int>(d / kRoadSegment) % 2 ? Color{0.42f, 0.45f, 0.55f, 1} : Color{0.38f, 0.41f, 0.5f, 1}),
             {0, 0, 0}, {map.width, 0.4f, kRoadSegment + 1});
    // Lowered by half the 0.4 thickness, so the road's top surface lies on the spline and objects
    // placed at height 0 stand on it.
    seg.transform().SetPosition(s.position - s.up * 0.2f);
    seg.transform().SetRotation(math::LookRotation(s.forward, s.up));
  }
  // A run-up behind the start line, so the camera behind the runner looks down on road, not sky.
  {
    const SplineSample start = spline.Evaluate(0);
    constexpr float kRunUp = 60;
    GameObject& runUp = Mesh("RunUp", road, PrimitiveMesh::Cube, Mat("road_b", {0.38f, 0.41f, 0.5f, 1}), {0, 0, 0},
                             {map.width, 0.4f, kRunUp});
    // The centre lies 30 units behind the start, so the 60 unit slab ends where the first road
    // segment begins.
    runUp.transform().SetPosition(start.position - start.forward * (kRunUp / 2) - start.up * 0.2f);
    runUp.transform().SetRotation(math::LookRotation(start.forward, start.up));
  }

  for (const MapData::ValueGate& g : map.valueGates) {
    GameObject& go = at.Put("Gate", g);
    Gate& gate = go.AddComponent<Gate>();
    gate.isPositive = g.value > 0;
    // Sign and size are stored apart: -25 becomes isPositive false with textPoint 25. Parse
    // rejects 0, so a parsed gate is either a gain or a loss.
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
        // The gate is created before the slideshow because both are found by their position under
        // the holder. Passing true keeps RewardGate from adding a second slideshow to the gate
        // itself.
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
        // Here the gate carries its own slideshow, so the holder gets no other child.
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
    // The cube sits on a child so that its scale and tilt leave the trigger on the parent
    // unrotated and at full size.
    GameObject& mesh = Shape(CreateChild(go, Gem::kMeshChild), PrimitiveMesh::Cube, Mat("gem", {0.3f, 1, 0.6f, 1}),
                             {0, 1.5f, 0}, {1.3f, 1.3f, 1.3f});
    mesh.transform().SetLocalEulerAngles({45, 0, 45});
  }

  // Maps a trap's id to its object for the buttons below. If two traps share an id, the later one
  // in the list replaces the earlier.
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
    // at() throws on an unknown id. MapData::Parse has already checked that each button names a
    // trap of the same map; data built another way must keep that rule.
    go.AddComponent<TrapBtn>().Trap = traps.at(b.trap);
    Trigger(go, {4, 2, 4}, {0, 1, 0});
    Mesh("Button", go, PrimitiveMesh::Cylinder, Mat("trap_button", {1, 0.85f, 0.1f, 1}), {0, 0.15f, 0}, {4, 0.3f, 4});
  }

  for (const MapPlace& p : map.jumpPads) {
    GameObject& pad = at.Put("JumpPad", p);
    Animator& anim = pad.AddComponent<Animator>();
    anim.controller = "JumpPad";
    anim.AddBool("Jump");
    // Created before the trigger object, which makes JumpTrigger the pad's second child, as the
    // documented layout requires.
    Mesh("PadMesh", pad, PrimitiveMesh::Cube, Mat("jump_pad", {0.6f, 0.3f, 1, 1}), {0, 0.25f, 0}, {8, 0.5f, 6});
    GameObject& trigger = GameObject::Create("JumpTrigger", pad);
    trigger.AddComponent<Jump>();
    Trigger(trigger, {8, 2, 6}, {0, 1, 0});
  }

  // Finish, ending marks ahead of it, confetti around the runner's mark.
  GameObject& finish = at.Put("Finish", {map.finishD, 0});
  Final& final = finish.AddComponent<Final>();
  Trigger(finish, {map.width, 12, 2}, {0, 6, 0});
  Mesh("FinishLine", finish, PrimitiveMesh::Cube, Mat("finish", {1, 1, 1, 1}), {0, 0.05f, 0}, {map.width, 0.2f, 2});
  GameObject& playerpos = GameObject::Create("playerpos", finish);
  // The runner's mark lies 15 units past the finish line, since local z follows the track.
  playerpos.transform().SetLocalPosition({0, 0, 15});
  playerpos.transform().SetLocalEulerAngles({0, 180, 0});  // the runner turns to the camera
  GameObject& camerapos = GameObject::Create("camerapos", finish);
  // Far and high enough to frame the whole runner with the card held over its head.
  camerapos.transform().SetLocalPosition({0, 8.5f, -2});
  // At z -2 the camera mark is 17 units short of the runner's mark, and it is pitched by 3
  // degrees.
  camerapos.transform().SetLocalEulerAngles({3, 0, 0});
  final.playerpos = &playerpos.transform();
  final.camerapos = &camerapos.transform();
  for (int i = 0; i < map.confetti; ++i) {
    GameObject& c = GameObject::Create(fmt::format("Confetti{}", i), finish);
    ParticleSystem& ps = c.AddComponent<ParticleSystem>();
    // Hues are 120 degrees apart, so three emitters get 0, 120 and 240.
    ps.startColor = CardArt::Hsv(static_cast<float>(i) * 120, 0.7f, 1);
    ps.burstCount = 60;
    ps.duration = 2;
    ps.startSize = 0.5f;  // paper flakes you can see from the ending camera
    ps.startSpeed = 9;
    // Integer division spreads the emitters 8 units apart around the middle: three give -8, 0 and
    // 8, while four give -16, -8, 0 and 8.
    const float side = static_cast<float>(i - map.confetti / 2) * 8;
    c.transform().SetLocalPosition({side, 2, 18});
    // Starts inactive; Final holds a reference to each emitter through `confetties`.
    c.SetActive(false);
    final.confetties.emplace_back(&ps);
  }
  return root;
}

// Returns a copy of the cached list, so callers may change their vector without touching the
// cache. The references in it still point to the shared templates.
std::vector<Ref<GameObject>> MapBuilder::Templates() {
  static std::vector<Ref<GameObject>> cache;
  bool alive = !cache.empty();
  // A Ref tests false once its object is gone. One dead entry is enough to drop the list and
  // rebuild all templates, so the result never mixes old and new ones.
  for (const Ref<GameObject>& t : cache) alive = alive && static_cast<bool>(t);
  if (!alive) {
    cache.clear();
    const CardArtSet& art = CardArt::Get();
    for (const MapData& m : MapData::All()) cache.emplace_back(&Build(m, art));
  }
  return cache;
}

}  // namespace cr
