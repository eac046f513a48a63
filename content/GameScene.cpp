#include "content/GameScene.h"

#include <memory>

#include "content/BackgroundMusic.h"
#include "content/CardArt.h"
#include "content/CardPackScreens.h"
#include "content/Catalogue.h"
#include "content/CollectionScreens.h"
#include "content/HideOnDrag.h"
#include "content/MapBuilder.h"
#include "content/PlatformContent.h"
#include "content/ResultScreens.h"
#include "content/RunHud.h"
#include "content/RunnerBuilder.h"
#include "content/RunnerHold.h"
#include "content/StartTouchArea.h"
#include "content/UiKit.h"
#include "game/cards/CardManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/MapSpawner.h"
#include "game/flow/PlayerSettings.h"
#include "game/flow/StageText.h"
#include "game/flow/UIManager.h"

namespace cr {
namespace {

using ui::kButtonBlue;
using ui::kButtonGold;
using ui::kButtonGreen;
using ui::kButtonPurple;

const Color kShade{0, 0, 0, 0.55f};
// Boxes with text over the running stage: opaque enough that the track never reads through.
const Color kTextBox{0.1f, 0.11f, 0.17f, 0.94f};
// Hints sit low on the track, under the runner and clear of every stage button.
constexpr Vector2 kHintPos{0, -380};

CardManager& BuildCatalogue() {
  const Catalogue& cat = Catalogue::Get();
  const CardArtSet& art = CardArt::Get();
  GameObject& go = GameObject::Create("CardManager");
  CardManager& cm = go.AddComponent<CardManager>();
  cm.cardDBs = cat.CardDBs();
  cm.opponentCardDBs = cat.OpponentCardDBs();
  for (const auto& levels : art.player) cm.girlTextures.push_back(GirlTextures{levels});
  for (const auto& levels : art.special) cm.specialGirlTextures.push_back(SpecialGirlTextures{levels});
  cm.frameTexture = art.frames;
  return cm;
}

// An inactive full-screen panel for a screen that another part fills in.
GameObject& Screen(const std::string& name, GameObject& parent) {
  GameObject& go = ui::FullPanel(name, parent, kShade);
  go.SetActive(false);
  return go;
}

GameObject& Hint(const std::string& name, GameObject& parent, const std::string& text, Vector2 pos) {
  GameObject& go = ui::Panel(name, parent, {0.5f, 0.5f}, pos, {600, 150}, kTextBox);
  go.GetComponent<Image>()->raycastTarget = false;  // a hint never takes the finger off the track
  ui::Label("Text", go, text, {0.5f, 0.5f}, {0, 0}, {560, 130}, 34);
  go.SetActive(false);
  return go;
}

// The run's HUD: the balance beside the card (which rides just left of the middle, over the
// runner's head) and the distance bar under the stage's name. Nothing in it takes a finger.
void BuildRunHud(UIManager& u, GameObject& canvas, Player& player) {
  GameObject& hud = GameObject::Create("RunHud", canvas);
  hud.AddComponent<RectTransform>().Stretch();
  RunHud& view = hud.AddComponent<RunHud>();
  GameObject& box = ui::Panel("BalanceBox", hud, {0.5f, 0.5f}, {150, 175}, {290, 64}, Color{0.1f, 0.11f, 0.17f, 0.7f});
  box.GetComponent<Image>()->raycastTarget = false;
  Text& balance = ui::Label("Balance", box, "0 / 20", {0.5f, 0.5f}, {0, 0}, {276, 60}, 34);
  balance.bold = true;
  balance.raycastTarget = false;
  view.balance = &balance;
  view.balanceBox = box.GetComponent<RectTransform>();
  GameObject& bar = ui::Panel("DistanceBar", hud, {0.5f, 1}, {0, -132}, {300, 22}, Color{0.1f, 0.11f, 0.17f, 0.6f});
  bar.GetComponent<Image>()->raycastTarget = false;
  GameObject& fill = ui::Panel("Fill", bar, {0.5f, 0.5f}, {0, 0}, {292, 14}, ui::kBadge);
  Image& fillImage = *fill.GetComponent<Image>();
  fillImage.raycastTarget = false;
  fillImage.type = ImageType::Filled;
  fillImage.fillMethod = FillMethod::Horizontal;
  fillImage.fillAmount = 0;
  view.distanceFill = &fillImage;
  view.card = &ChildAt(ChildAt(player.transform(), Player::kBodyChild), Player::kCardHolderChild);
  u.RunHud = &hud;
}

}  // namespace

void BuildGameScene() {
  PlayerSettings::Apply();
  CardManager& cm = BuildCatalogue();
  Player& player = RunnerBuilder::Build();

  // UIManager before GameManager: both set the card-pack button when the scene starts, and the
  // saved "isCardPackOpened" (GameManager's rule) must have the last word.
  GameObject& gmObj = GameObject::Create("GameManager");
  UIManager& u = gmObj.AddComponent<UIManager>();
  GameManager& gm = gmObj.AddComponent<GameManager>();
  gm.cardManager = &cm;
  gm.player = &player;

  GameObject::Create("MapSpawner").AddComponent<MapSpawner>().Maps = MapBuilder::Templates();

  GameObject& root = ui::CanvasRoot("Canvas");
  GameObject& touch = ui::FullPanel("TouchArea", root, Color{0, 0, 0, 0});
  touch.AddComponent<StartTouchArea>().player = &player;

  GameObject& canvas = GameObject::Create("canvas", root);
  canvas.AddComponent<RectTransform>().Stretch();
  u.canvas = &canvas;
  Text& stage = ui::Label("StageText", canvas, "Stage", {0.5f, 1}, {0, -70}, {400, 80}, 48);
  stage.bold = true;
  stage.gameObject().AddComponent<StageText>();
  BuildRunHud(u, canvas, player);
  Ref<UIManager> uiRef(&u);
  Ref<GameManager> gmRef(&gm);
  u.TradeButton =
      &ui::MakeButton("TradeButton", canvas, "TRADE", {1, 1}, {-110, -170}, {180, 90}, kButtonGreen, [uiRef] {
        if (uiRef) uiRef->StartTrade();
      });
  // The album buttons open the collection screens (CollectionScreens); the stage rule switches them.
  u.CollectionButton =
      &ui::MakeButton("CollectionButton", canvas, "ALBUM", {0, 1}, {110, -170}, {180, 90}, kButtonBlue);
  u.EpicCollectionButton =
      &ui::MakeButton("EpicCollectionButton", canvas, "EPIC", {0, 1}, {110, -275}, {180, 90}, kButtonPurple);
  u.CardPackButton =
      &ui::MakeButton("CardPackButton", canvas, "CARD PACK", {1, 1}, {-110, -275}, {180, 90}, kButtonGold, [gmRef] {
        if (gmRef) gmRef->CardPackButton();
      });
  {
    // The card pack is paid for with a rewarded ad: the same gold tag as every other such button.
    GameObject& badge = ui::Panel("AdBadge", *u.CardPackButton, {1, 1}, {-26, 0}, {54, 32}, ui::kBadge);
    badge.GetComponent<Image>()->raycastTarget = false;
    ui::Caption("Text", badge, "AD", {0.5f, 0.5f}, {0, 0}, {54, 32}, 22, ui::kBadgeText, true);
  }
  u.TutoOneUI = &Hint("TutoOneUI", canvas, "Tap TRADE to swap cards with a rival!", kHintPos);
  u.tutoTwoUI = &Hint("tutoTwoUI", canvas, "Drag to steer through + gates and level up your card!", kHintPos);
  u.tutoTwoUI->AddComponent<HideOnDrag>();  // the drag it asks for is its goodbye

  u.ReviewPanel = &Screen("ReviewPanel", root);
  u.ReviewPanel->AddComponent<RunnerHold>();  // the run waits for the player's answer
  GameObject& reviewBox = ui::Panel("Box", *u.ReviewPanel, {0.5f, 0.5f}, {0, 10}, {600, 460}, kTextBox);
  reviewBox.GetComponent<Image>()->raycastTarget = false;
  ui::Label("Text", *u.ReviewPanel, "Enjoying the game?", {0.5f, 0.5f}, {0, 100}, {600, 100}, 44);
  // The panel covers the stage's buttons: the player rates the game (LaunchReview) or puts it away.
  Ref<GameObject> review(u.ReviewPanel.get());
  ui::MakeButton("NotNow", *u.ReviewPanel, "NOT NOW", {0.5f, 0.5f}, {0, -170}, {260, 90}, kButtonBlue, [review] {
    if (review) review->SetActive(false);
  });
  u.CardPackButtonPannel = &Screen("CardPackButtonPannel", root);
  u.GachaCanvas = &Screen("GachaCanvas", root);
  u.RewardPanel = &Screen("RewardPanel", root);
  u.EndingClaimBtn = &Screen("EndingClaimBtn", root);
  u.adLoadFail = &Screen("adLoadFail", root);
  u.tradeEndingUI = &Screen("tradeEndingUI", root);
  u.EngindUI = &Screen("EngindUI", root);
  u.EndingUITwo = &Screen("EndingUITwo", root);
  // After a run: the result screen, then the pack progress panel, then (every third time) a pack.
  auto afterRun = std::make_shared<AfterRun>();
  BuildResultScreens(u, [afterRun](EndingUI& screen) { afterRun->Open(screen); });
  BuildCollectionScreens(u, root);
  BuildCardPackScreens(u, root, afterRun);
  BuildStagePlatform(u, root);
  BuildConnectionAlert();
  BackgroundMusic::Create();
}

}  // namespace cr
