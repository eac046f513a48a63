#pragma once
// The runner stage's test scene with the collection screens added the way the game scene lays them
// out, reduced to the parts the components read:
//   "CollectionTest"  12 slots "Slot<i>" (frame with cover Image; children Card (Button + Image,
//                     holding Art: Image "Picture" and RawImage "Frame"), Lock, Reward (Button),
//                     Next), a 3-column grid "btns", the labels, and "ShowCurrentCard" (child 1 the
//                     picture "img");
//   "Collection"      six slots of the simpler album;
//   "ShowThree"       the viewer: three entries (Image + Button, children Cover and Owned), "GetBtn",
//                     "Text", "ShowCurrentCard" with "img";
//   "EpicGallery"     a second ShowThree with one entry per special line;
//   the pack screen   GachaCanvas with GachaScript, a "CardPack" template with the card layout,
//                     "openBtn", "claimBtn", "CamPos", "CardPackSpawnPos"; RewardPanel with Nothanks;
//                     "CardPackPanel" (under the stage's canvas) and CardPackButtonPannel.
// Screens start inactive; the catalogue is the stage fixture's (three lines, two special lines).
#include <memory>
#include <string>

#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/collection/CardPackButtonPanel.h"
#include "game/collection/CardPackPanel.h"
#include "game/collection/Collection.h"
#include "game/collection/CollectionTest.h"
#include "game/collection/EndingUI.h"
#include "game/collection/GachaScript.h"
#include "game/collection/Nothanks.h"
#include "game/collection/ResultScreenFixture.h"
#include "game/collection/ShowThree.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"

namespace cr::test {

// A simulated ad network answering on the main thread where only rewarded ads may fill (as `fill`
// says) and every show pays; the dispatcher drained each frame, as the game's launcher does.
inline std::shared_ptr<SimulatedAdNetwork> StartRewardedOnlyNetwork(bool fill) {
  Engine::Get().AddFrameStartAction([] { MainThreadDispatcher::Instance().Drain(); });
  auto network = std::make_shared<SimulatedAdNetwork>();
  network->SetInitialize(0, AnswerThread::Main);
  network->SetShowSeconds(1.0);
  for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedInterstitial})
    network->SetFormat(f, SimulatedFormat{{false}, {ShowOutcome::Reward}, 0.05, AnswerThread::Main});
  network->SetFormat(AdFormat::Rewarded, SimulatedFormat{{fill}, {ShowOutcome::Reward}, 0.05, AnswerThread::Main});
  Ads::SetService(network);
  return network;
}

struct CollectionFixture : ResultScreenFixture {
  static constexpr int kSlots = 12;

  static GameObject& Make(const std::string& name, GameObject& parent, bool active = true) {
    GameObject& go = GameObject::Create(name, parent);
    go.AddComponent<RectTransform>();
    go.SetActive(active);
    return go;
  }
  static Text& Label(const std::string& name, GameObject& parent) { return Make(name, parent).AddComponent<Text>(); }
  static Button& Clickable(GameObject& go) { return go.AddComponent<Button>(); }

  // Loads the stage with every screen added, the result screens filled in, and runs the first frame.
  void StartCollection() {
    Launch();
    GameObject& root = Obj("Canvas");
    BuildAlbum(root);
    BuildLines(root);
    ShowThree& viewer = BuildViewer(root, "ShowThree", 3, false);
    Obj("CollectionTest").GetComponent<CollectionTest>()->ShowThree = &viewer.gameObject();
    Obj("Collection").GetComponent<Collection>()->ShowThree = &viewer.gameObject();
    BuildViewer(root, "EpicGallery", kSpecialLines, true);
    BuildPackScreen(root);
    FillResultScreens();
    Frame();
  }

  void BuildAlbum(GameObject& root) {
    GameObject& album = Make("CollectionTest", root, false);
    CollectionTest& a = album.AddComponent<CollectionTest>();
    a.cntText = &Label("cntText", album);
    a.pageText = &Label("pageText", album);
    a.stageText1 = &Label("stageText1", album);
    a.stageText2 = &Label("stageText2", album);
    a.stageText3 = &Label("stageText3", album);
    GameObject& grid = Make("btns", album);
    GridLayoutGroup& layout = grid.AddComponent<GridLayoutGroup>();
    layout.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 3;
    a.btns = &grid;
    a.imageCnt = kSlots;
    for (int i = 0; i < kSlots; ++i) {
      GameObject& slotObj = Make("Slot" + std::to_string(i), grid);
      GameObject& frame = Make("FrameBox", slotObj);
      frame.AddComponent<Image>();
      GameObject& card = Make("Card", frame);  // child 0
      card.AddComponent<Image>();
      Clickable(card);
      GameObject& art = Make("Art", card);
      GameObject& picture = Make("Picture", art);
      picture.AddComponent<Image>();
      Make("Frame", art).AddComponent<RawImage>();
      Make("Lock", frame);                                   // child 1
      GameObject& rewardBtn = Make("Reward", frame, false);  // child 2
      rewardBtn.AddComponent<Image>();
      Clickable(rewardBtn);
      Make("Next", frame);  // child 3, the last
      a.buttons.emplace_back(&card);
      a.frames.emplace_back(&frame);
      a.Images.emplace_back(&picture);
      a.reward.emplace_back(&rewardBtn);
    }
    GameObject& full = Make("ShowCurrentCard", album, false);
    Make("Backdrop", full);
    GameObject& picture = Make("img", full);
    a.ShowCurrentCard = &full;
    a.img = &picture.AddComponent<RawImage>();
  }

  void BuildLines(GameObject& root) {
    GameObject& album = Make("Collection", root, false);
    Collection& c = album.AddComponent<Collection>();
    for (int s = 0; s < Collection::kSlots; ++s) {
      GameObject& slotObj = Make("Slot" + std::to_string(s), album);
      GameObject& frame = Make("FrameBox", slotObj);
      GameObject& card = Make("Card", frame);
      card.AddComponent<Image>();
      Clickable(card);
      GameObject& picture = Make("Picture", card);
      picture.AddComponent<Image>();
      Make("Lock", frame);
      Make("Name", frame);
      Make("Shine", frame);
      c.buttons.emplace_back(&card);
      c.frames.emplace_back(&frame);
      c.Images.emplace_back(&picture);
    }
  }

  ShowThree& BuildViewer(GameObject& root, const std::string& name, int entries, bool gallery) {
    GameObject& screen = Make(name, root, false);
    ShowThree& v = screen.AddComponent<ShowThree>();
    GameObject& text = Make("Text", screen);
    text.AddComponent<Text>();
    v.Text = &text;
    for (int i = 0; i < entries; ++i) {
      GameObject& entry = Make("Entry" + std::to_string(i), screen);
      Image& im = entry.AddComponent<Image>();
      Clickable(entry);
      if (gallery) {
        GameObject& card = Make("Card", entry);
        Make("Picture", card).AddComponent<Image>();
        Make("Cover", entry);
        Make("Owned", entry);
      } else {
        Make("Cover", entry);
        Make("Owned", entry);
      }
      v.imgs.emplace_back(&im);
    }
    GameObject& get = Make("GetBtn", screen, false);
    get.AddComponent<Image>();
    Clickable(get);
    v.getButton = &get;
    GameObject& full = Make("ShowCurrentCard", screen, false);
    v.ShowCurrentCard = &full;
    v.img = &Make("img", full).AddComponent<RawImage>();
    return v;
  }

  // The pack model: child 3 holds the card slots 2, 3 and 4; each slot's child 0 is the card (a
  // mesh), its child 6 the frame (a sprite).
  static GameObject& PackTemplate() {
    GameObject& pack = Engine::Get().CreateTemplate("CardPack");
    pack.AddComponent<Animator>();
    for (const char* flag : {"Open", "Appear2", "Appear3"}) pack.GetComponent<Animator>()->AddBool(flag);
    for (const char* part : {"Body", "Lid", "Glow"}) GameObject::Create(part, pack);
    GameObject& cards = GameObject::Create("Cards", pack);
    GameObject::Create("Burst", cards);
    GameObject::Create("Shine", cards);
    for (int k = 0; k < 3; ++k) {
      GameObject& holder = GameObject::Create("Card" + std::to_string(k + 1), cards);
      GameObject::Create("Face", holder).AddComponent<MeshRenderer>(PrimitiveMesh::Quad);
      for (int d = 1; d < 6; ++d) GameObject::Create("Part" + std::to_string(d), holder);
      GameObject::Create("FrameSprite", holder).AddComponent<SpriteRenderer>();
    }
    return pack;
  }

  void BuildPackScreen(GameObject& root) {
    UIManager& u = ui();
    GameObject& gachaCanvas = *u.GachaCanvas;
    GachaScript& g = gachaCanvas.AddComponent<GachaScript>();
    g.CardPack = &PackTemplate();
    g.openBtn = &Make("openBtn", gachaCanvas, false);
    g.claimBtn = &Make("claimBtn", gachaCanvas, false);
    g.RewardPanel = u.RewardPanel;
    GameObject& cam = GameObject::Create("CamPos");
    cam.transform().SetPosition({0, 500, -20});
    g.CamPos = &cam;
    GameObject& spawn = GameObject::Create("CardPackSpawnPos");
    spawn.transform().SetPosition({0, 500, 0});
    g.CardPackSpawnPos = &spawn;

    Nothanks& n = u.RewardPanel->AddComponent<Nothanks>();
    n.NothanksBtn = &Make("NothanksBtn", *u.RewardPanel);
    Make("GetReward", *u.RewardPanel);

    GameObject& panel = Make("CardPackPanel", *u.canvas, false);
    CardPackPanel& p = panel.AddComponent<CardPackPanel>();
    GameObject& bar = Make("ProgressImage", panel);
    bar.AddComponent<Image>().type = ImageType::Filled;
    p.ProgressImage = &bar;
    p.NextBtn = &Make("NextBtn", panel, false);
    p.GatchaCanvas = &gachaCanvas;
    p.percentagetxt = &Label("percentagetxt", panel);

    u.CardPackButtonPannel->AddComponent<CardPackButtonPanel>().GatchaCanvas = &gachaCanvas;
    (void)root;
  }

  static CollectionTest& Album() { return *Obj("CollectionTest").GetComponent<CollectionTest>(); }
  static Collection& Lines() { return *Obj("Collection").GetComponent<Collection>(); }
  static ShowThree& Viewer() { return *Obj("ShowThree").GetComponent<ShowThree>(); }
  static ShowThree& Gallery() { return *Obj("EpicGallery").GetComponent<ShowThree>(); }
  static GachaScript& Gacha() { return *Obj("GachaCanvas").GetComponent<GachaScript>(); }

  // Slot i of the album with rewards.
  static GameObject& AlbumFrame(int i) { return *Album().frames[static_cast<std::size_t>(i)]; }
  // (The owned look is also the frame's last child, which an empty slot below hides.)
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
  static std::string TextOf(const std::string& name) { return Obj(name).GetComponent<Text>()->text; }
};

}  // namespace cr::test
