#pragma once
// A small "GameScene" for the track props: GameManager + UIManager on one object, a catalogue of
// one player line, and the game's runner, whose layout the props rely on (its body tagged "Player"
// with a trigger box and a kinematic body, the card holder on the body: Player's child slots). The
// runner has no spline, so it stands still at the origin: a prop made overlapping the body is
// entered on the next fixed step. An "Intruder" (another collider, untagged) hangs under the
// runner at x = 100, for the bodies that must pass without effect.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/RunnerBuilder.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/GameFixture.h"
#include "game/SaveKeys.h"
#include "game/runner/Final.h"
#include "game/runner/Gate.h"
#include "game/runner/Gem.h"
#include "game/runner/Jump.h"
#include "game/runner/Trap.h"
#include "game/runner/TrapBtn.h"
#include "services/Services.h"

namespace cr::test {

inline constexpr Vector3 kIntruderPos{100, 0, 0};
inline constexpr Vector3 kFarAway{0, 0, 500};

struct PropsTest : GameFixture {
  int stage = 0;  // saved "StageNum" the scene loads with

  void SetUp() override {
    GameFixture::SetUp();
    SceneManager::SetBuildList({{"GameScene", [this] { Build(); }}});
  }

  // Loads the scene and runs its first frame, so every Start has run.
  void Load() {
    Save(Services::save(), kStageNum, stage);
    SceneManager::LoadScene("GameScene");
    Frame();
  }

  static void Frame() { Engine::Get().Frame(0.01); }
  // Runs frames until the next fixed step has happened (props made before are entered in it).
  static void FixedStep() {
    const long long before = Time::fixedStepCount;
    while (Time::fixedStepCount == before) Frame();
  }
  // Runs frames until `seconds` of real time have passed since `from`.
  static void RunUntil(double from, double seconds) {
    while (Time::realtimeSinceStartup < from + seconds - 1e-9) Frame();
  }
  static double Now() { return Time::realtimeSinceStartup; }
  // Error lines of the log (a hook or routine that threw logs one).
  static std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const LogEntry& e : Debug::Since(0))
      if (e.level == LogLevel::Error) out.push_back(e.text);
    return out;
  }

  CardDB& line() { return gm().CarriedLine(); }
  int level() { return line().currentCardLevel; }
  bool Flag(const char* name) { return player().anim->GetBool(name); }
  std::shared_ptr<Texture2D> LineTex(int lv) { return gm().cardManager->girlTextures[0].levelCardTexs[lv]; }
  std::shared_ptr<Texture2D> FrameTex(int lv) { return gm().cardManager->frameTexture[lv]; }
  static std::string LastClip() { return AudioSource::playLog().empty() ? "" : AudioSource::playLog().back().clip; }

  // An object with a trigger box at `pos`.
  static GameObject& TriggerObject(const std::string& name, Vector3 pos, Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().SetPosition(pos);
    Collider& c = go.AddComponent<Collider>();
    c.isTrigger = true;
    c.size = {2, 2, 2};
    return go;
  }

  // Props, laid out as the map templates lay them out.
  static Gate& ValueGate(bool positive, int points, Vector3 pos = {}) {
    GameObject& go = TriggerObject("Gate", pos);
    GameObject::Create("Label", go).AddComponent<TextMesh>();
    Gate& gate = go.AddComponent<Gate>();
    gate.isPositive = positive;
    gate.textPoint = points;
    return gate;
  }
  // A reward gate under "GateParent": the gate's own picture is "GatePicture" (its child 1), the
  // parent's is "ParentPicture" (the parent's child 1). Three slides, "slide0".."slide2".
  static Gate& RewardGate(Vector3 pos = {}) {
    GameObject& parent = GameObject::Create("GateParent");
    parent.transform().SetPosition(pos);
    GameObject& go = TriggerObject("RewardGate", pos, &parent.transform());
    GameObject::Create("ParentPicture", parent).AddComponent<SpriteRenderer>(Slide("given"));
    go.AddComponent<Animator>();
    GameObject::Create("GateFrame", go);
    GameObject::Create("GatePicture", go).AddComponent<SpriteRenderer>(Slide("given"));
    Gate& gate = go.AddComponent<Gate>();
    gate.isReward = true;
    gate.changeImageTime = 0.5f;
    for (int i = 0; i < 3; ++i) gate.actualImages.push_back(Slide("slide" + std::to_string(i)));
    return gate;
  }
  static std::shared_ptr<Sprite> Slide(const std::string& name) {
    return Sprite::Create(Texture2D::Create(name, 2, 2));
  }
  static std::string Picture(const std::string& object) {
    const auto& sprite = Obj(object).GetComponent<SpriteRenderer>()->sprite;
    return sprite ? sprite->name : "";
  }
  static Gem& MakeGem(Vector3 pos = {}, const std::string& name = "Gem") {
    GameObject& go = TriggerObject(name, pos);
    GameObject::Create(name + "Mesh", go).AddComponent<MeshRenderer>(PrimitiveMesh::Sphere);
    return go.AddComponent<Gem>();
  }
  static Trap& MakeTrap(Vector3 pos = {}, const std::string& name = "Trap") {
    return TriggerObject(name, pos).AddComponent<Trap>();
  }
  static TrapBtn& MakeTrapBtn(Vector3 pos, GameObject& trap) {
    TrapBtn& btn = TriggerObject("TrapBtn", pos).AddComponent<TrapBtn>();
    btn.Trap = &trap;
    return btn;
  }
  // A pad "JumpPad" with the "Jump" flag; the trigger with Jump is its child "JumpTrigger".
  static Jump& MakeJump(Vector3 pos = {}) {
    GameObject& pad = GameObject::Create("JumpPad");
    pad.transform().SetPosition(pos);
    pad.AddComponent<Animator>().AddBool("Jump");
    return TriggerObject("JumpTrigger", pos, &pad.transform()).AddComponent<Jump>();
  }
  static bool PadFlag() { return Obj("JumpPad").GetComponent<Animator>()->GetBool("Jump"); }
  // The finish with its ending marks "CameraMark" and "PlayerMark" and two inactive confetti.
  static Final& MakeFinish(Vector3 pos = {}) {
    Final& fin = TriggerObject("Finish", pos).AddComponent<Final>();
    GameObject& cam = GameObject::Create("CameraMark");
    cam.transform().SetPosition({5, 20, 470});
    cam.transform().SetEulerAngles({30, 180, 0});
    fin.camerapos = &cam.transform();
    GameObject& stand = GameObject::Create("PlayerMark");
    stand.transform().SetPosition({0, 0, 450});
    stand.transform().SetEulerAngles({0, 180, 0});
    fin.playerpos = &stand.transform();
    for (const char* name : {"Confetti0", "Confetti1"}) {
      GameObject& c = GameObject::Create(name, fin.gameObject());
      c.SetActive(false);
      fin.confetties.emplace_back(&c.AddComponent<ParticleSystem>());
    }
    return fin;
  }

  void Build() {
    GameObject& canvas = GameObject::Create("canvas");
    auto hidden = [&](const char* name) -> GameObject& {
      GameObject& go = GameObject::Create(name, canvas);
      go.SetActive(false);
      return go;
    };

    GameObject& cmObj = GameObject::Create("CardManager");
    CardManager& cm = cmObj.AddComponent<CardManager>();
    FillCatalogue(cm, {Line({1, 0, 0, 0})}, {});

    Player& p = RunnerBuilder::Build();
    GameObject& runner = p.gameObject();
    GameObject& intruder = GameObject::Create("Intruder", runner);
    intruder.transform().SetLocalPosition(kIntruderPos);
    intruder.AddComponent<Collider>();
    intruder.AddComponent<Rigidbody>().isKinematic = true;

    GameObject& gmObj = GameObject::Create("GameManager");
    GameManager& g = gmObj.AddComponent<GameManager>();
    g.cardManager = &cm;
    g.player = &p;
    UIManager& u = gmObj.AddComponent<UIManager>();
    u.canvas = &canvas;
    u.EngindUI = &hidden("EngindUI");
    u.EndingUITwo = &hidden("EndingUITwo");
  }
};

}  // namespace cr::test
