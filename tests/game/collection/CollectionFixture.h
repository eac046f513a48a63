#pragma once
// The collection as the player gets it: the game's own "GameScene" (content/GameScene), with its
// result screens, albums, line viewer, epic gallery, pack screens and pack progress panel, on a
// fresh engine and in-memory save store. The records are the test's, saved before the scene loads
// as a game in progress has them, in the shipped catalogue's shape (six player lines, four special
// lines; the pictures are the shipped ones). "TradeScene" is an empty stand-in. Time runs in frames;
// a press goes through the button, as a tap does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Catalogue.h"
#include "content/GameScene.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/SaveKeys.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardRecords.h"
#include "game/collection/Collection.h"
#include "game/collection/CollectionTest.h"
#include "game/collection/EndingUI.h"
#include "game/collection/GachaScript.h"
#include "game/collection/ShowThree.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"

namespace cr::test {

struct CollectionFixture : GameFixture {
  static constexpr int kLines = 6;
  static constexpr int kSpecialLines = 4;
  static constexpr int kSlots = 12;
  static constexpr double kTick = 1.0 / 60;

  int stage = 3;  // the saved "StageNum"
  // The shipped lines, one level-0 copy of each player line and nothing of the special lines.
  std::vector<CardDB> catalogue = [] {
    std::vector<CardDB> v = Catalogue::Get().CardDBs();
    for (CardDB& line : v) line.currentCardAmount = {1, 0, 0, 0};
    return v;
  }();
  std::vector<OpponentCardDB> specialCatalogue = [] {
    std::vector<OpponentCardDB> v = Catalogue::Get().OpponentCardDBs();
    for (OpponentCardDB& line : v) line.currentCardAmount = {0, 0, 0, 0};
    return v;
  }();
  std::shared_ptr<SimulatedAdNetwork> network;

  void SetUp() override {
    GameFixture::SetUp();
    SceneManager::SetBuildList({{"GameScene", [] { BuildGameScene(); }}, {"TradeScene", [] {}}});
  }
  void TearDown() override {
    GameFixture::TearDown();
    Ads::Reset();
  }

  SaveStore& store() { return Services::save(); }

  void NoCopies() {
    for (CardDB& line : catalogue) line.currentCardAmount = {0, 0, 0, 0};
  }
  // Saves the stage and the records, loads "GameScene" and runs its first frame.
  void StartCollection() {
    Save(store(), kStageNum, stage);
    CardRecords::SaveCardDBs(store(), catalogue);
    CardRecords::SaveOpponentCardDBs(store(), specialCatalogue);
    SceneManager::LoadScene("GameScene");
    Frame();
  }
  // StartCollection with the ad manager up on a simulated network where only rewarded ads may
  // fill (as `fill` says) and every one shown is watched to the end.
  void StartWithAds(bool fill) {
    Engine::Get().AddFrameStartAction([] { MainThreadDispatcher::Instance().Drain(); });
    network = std::make_shared<SimulatedAdNetwork>();
    network->SetInitialize(0, AnswerThread::Main);
    network->SetShowSeconds(1.0);
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedInterstitial})
      network->SetFormat(f, SimulatedFormat{{false}, {ShowOutcome::Reward}, 0.05, AnswerThread::Main});
    network->SetFormat(AdFormat::Rewarded, SimulatedFormat{{fill}, {ShowOutcome::Reward}, 0.05, AnswerThread::Main});
    Ads::SetService(network);
    StartCollection();
    GameObject& ads = GameObject::Create("ADMob");
    ads.AddComponent<ADMob>();
    Run(0.5);  // the manager starts and the rewarded ad loads
  }

  static void Frame(double dt = kTick) { Engine::Get().Frame(dt); }
  static void Frames(int n, double dt = kTick) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Frames for `seconds`; the ad network's clock goes on too (it goes on while an ad pauses the game).
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kTick) {
      if (network) network->Advance(kTick);
      Frame(kTick);
    }
  }
  // Runs `action` at the start of the next frame, as a press handled in that frame would.
  static void InFrame(const std::function<void()>& action) {
    const int id = Engine::Get().AddFrameStartAction(action);
    Frame();
    Engine::Get().RemoveFrameStartAction(id);
  }
  static void Press(const std::string& path) {
    InFrame([path] { Obj(path).GetComponent<Button>()->Press(); });
  }
  static void Show(const std::string& name, bool shown = true) { Obj(name).SetActive(shown); }
  static bool Shown(const std::string& name) { return Obj(name).activeSelf(); }
  static std::string TextOf(const std::string& name) { return Obj(name).GetComponentInChildren<Text>(true)->text; }
  static std::string SceneName() { return SceneManager::GetActiveScene().name; }

  std::shared_ptr<Texture2D> LineTex(int line, int level) {
    return cards().girlTextures.at(static_cast<std::size_t>(line)).levelCardTexs.at(static_cast<std::size_t>(level));
  }
  std::shared_ptr<Texture2D> SpecialTex(int line, int level) {
    return cards()
        .specialGirlTextures.at(static_cast<std::size_t>(line))
        .levelCardTexs.at(static_cast<std::size_t>(level));
  }
  std::vector<CardDB> SavedCards() { return CardRecords::LoadCardDBs(store(), catalogue); }
  std::vector<OpponentCardDB> SavedSpecials() { return CardRecords::LoadOpponentCardDBs(store(), specialCatalogue); }

  static CollectionTest& Album() { return *Obj("CollectionTest").GetComponent<CollectionTest>(); }
  static Collection& Lines() { return *Obj("Collection").GetComponent<Collection>(); }
  static ShowThree& Viewer() { return *Obj("ShowThree").GetComponent<ShowThree>(); }
  static ShowThree& Gallery() { return *Obj("EpicGallery").GetComponent<ShowThree>(); }
  static GachaScript& Gacha() { return *Obj("GachaCanvas").GetComponent<GachaScript>(); }
  static EndingUI& Screen(const std::string& name) { return *Obj(name).GetComponent<EndingUI>(); }

  // Slot i of the album with rewards: its frame object and its three looks.
  static GameObject& AlbumFrame(int i) { return *Album().frames[static_cast<std::size_t>(i)]; }
  static bool SlotOwned(int i) {
    const CollectionTest& a = Album();
    return a.buttons[static_cast<std::size_t>(i)]->activeSelf() &&
           !a.reward[static_cast<std::size_t>(i)]->activeSelf() &&
           !AlbumFrame(i).transform().GetChild(AlbumSlot::kLockedChild).gameObject().activeSelf();
  }
  static bool SlotLocked(int i) {
    const CollectionTest& a = Album();
    return !a.buttons[static_cast<std::size_t>(i)]->activeSelf() &&
           a.reward[static_cast<std::size_t>(i)]->activeSelf() &&
           AlbumFrame(i).transform().GetChild(AlbumSlot::kLockedChild).gameObject().activeSelf();
  }
  static bool SlotEmpty(int i) {
    for (Transform* c : AlbumFrame(i).transform().children())
      if (c->gameObject().activeSelf()) return false;
    return !AlbumFrame(i).GetComponent<Image>()->enabled();
  }
};

}  // namespace cr::test
