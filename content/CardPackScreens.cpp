/*
 * Builds the card pack screens: a 3D pack template on a stage in the world, a see-through pack
 * canvas over it, the reward panel and the progress panel. The pack canvas carries the GachaScript
 * that the OPEN, CLAIM and OPEN ANOTHER buttons call, while CardPackMotion moves the template's
 * parts. The NEXT STAGE and "No, thanks" buttons share one AfterRun, which remembers the result
 * screen that opened the progress panel and continues it once. Build order matters: the reward
 * panel looks up the GachaScript made with the pack screen, and the list of screens to hide reads
 * the progress panel stored in AfterRun.
 */
#include "content/CardPackScreens.h"

#include <string>
#include <vector>

#include "content/CardArt.h"
#include "content/CardFit.h"
#include "content/CardPackMotion.h"
#include "content/CollectionArt.h"
#include "content/RunnerHold.h"
#include "content/UiKit.h"
#include "engine/core/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "game/collection/CardPackButtonPanel.h"
#include "game/collection/CardPackPanel.h"
#include "game/collection/EndingUI.h"
#include "game/collection/GachaScript.h"
#include "game/collection/Nothanks.h"
#include "game/flow/UIManager.h"

namespace cr {
namespace {

using ui::kCentre;
using ui::kTop;
using ui::kBottom;
using ui::kGold;
using ui::kGreen;
using ui::kBadge;
using ui::kBadgeText;
using ui::Caption;

// The pack stage hangs far above the track, out of the run camera's sight.
const Vector3 kStage{0, 2000, 0};
// Measured along z from the stage's centre. A card shown at CardPackMotion::kShownZ (-1.5) is thus
// 15.5 in front of CamPos if the pack stands at z 0, and the backdrop at z 40 is 57 away.
constexpr float kCameraDistance = 17;
// Quads are lit by the scene's light from above; this much brighter material shows a card's
// picture at its own colours when it faces the camera.
constexpr float kFacingBoost = 1.34f;
// Sprite pixels per world unit: a card picture spans the 4 x 6 card.
constexpr float kCardUnitsWide = 4;

const Color kPackBackdrop{0.04f, 0.03f, 0.10f, 1};
const Color kPackSoft{0.78f, 0.76f, 0.9f, 1};
const Color kOrange{0.95f, 0.55f, 0.1f, 1};

// The panels are drawn on the 720 x 1280 reference canvas. On a taller one the pack picture and its
// glow grow with the panel, while what is under them keeps its distance from the bottom edge.
constexpr Vector2 kPanelDrawn{720, 1280};
// 640 on the drawn canvas, so a control drawn 150 below the centre sits at 640 - 150 = 490 above
// the bottom edge, on a canvas of any height.
constexpr float kPanelFromBottom = kPanelDrawn.y / 2;  // a centre offset as a distance from the bottom edge

// CardFit measures the object's direct parent against kPanelDrawn, so `go` has to be a child of
// the full panel and already have its RectTransform. Example: the 560 x 560 glow with `widest` 700
// on a panel 1600 tall would grow by 320 to 880, but stops at 700 x 700.
void GrowsWithPanel(GameObject& go, Vector2 size, float widest) {
  CardFit& fit = go.AddComponent<CardFit>();
  fit.size = size;
  fit.parentSize = kPanelDrawn;
  fit.maxWidth = widest;
}

// Position and scale are local and children inherit them. That is why the card slots keep scale 1
// and each picture quad carries its own size.
GameObject& Part(const std::string& name, GameObject& parent, Vector3 pos, Vector3 scale) {
  GameObject& go = GameObject::Create(name, parent);
  go.transform().SetLocalPosition(pos);
  go.transform().SetLocalScale(scale);
  return go;
}

// `sprite` may be null, as for the level frame, which gets its picture later.
SpriteRenderer& Flat(const std::string& name, GameObject& parent, const std::shared_ptr<Sprite>& sprite, Vector3 pos,
                     float scale, Color color) {
  GameObject& go = Part(name, parent, pos, {scale, scale, 1});
  SpriteRenderer& sr = go.AddComponent<SpriteRenderer>(sprite);
  sr.color = color;
  return sr;
}

// The pack model. Child CardPackLayout::kCardsChild holds the card slots at kCardSlots; each slot's
// child kCardChild is the card face (a quad whose material shows the picture), 1 its back, 2 a
// glow, 3 to 5 sparkles, kFrameChild the level frame (a sprite).
GameObject& BuildPackTemplate() {
  // The order in which the parts are made is part of the model: CardPackMotion and GachaScript
  // find several of them by child index. A new part goes after the existing ones, or the indices
  // change with it.
  const CollectionArtSet& art = CollectionArt::Get();
  GameObject& pack = Engine::Get().CreateTemplate("CardPack");
  Animator& anim = pack.AddComponent<Animator>();
  anim.controller = "CardPack";
  // These names have to match the flags CardPackMotion looks up, in the same order: the first
  // brings up card 1, the second card 2, the third card 3.
  for (const char* flag : {"Open", "Appear2", "Appear3"}) anim.AddBool(flag);
  CardPackMotion& motion = pack.AddComponent<CardPackMotion>();
  motion.anim = &anim;
  motion.audio = &pack.AddComponent<AudioSource>();
  motion.openSound = AudioClip::Create("pack_open", 0.7f);
  motion.appearSound = AudioClip::Create("card_appear", 0.5f);

  GameObject& body = Part("Body", pack, {0, 0, 0}, {6, 8.4f, 0.5f});  // child 0
  body.AddComponent<MeshRenderer>(
      PrimitiveMesh::Cube, Material::Create("pack_foil", Color{kFacingBoost, kFacingBoost, kFacingBoost, 1}, art.foil));
  // The body is 8.4 high, so its top is at 4.2, and a lid 1 high centred at 4.7 rests exactly on
  // it. CardPackMotion repeats 4.7 as the lid's resting height and sets it every frame, so a
  // change is needed in both places.
  GameObject& lid = Part("Lid", pack, {0, 4.7f, 0}, {6.2f, 1.0f, 0.6f});  // child 1
  lid.AddComponent<MeshRenderer>(PrimitiveMesh::Cube, Material::Create("pack_lid", Color{0.85f, 0.86f, 0.95f, 1}));
  // The camera looks from negative z, so z 1.2 puts the glow behind the pack. Its scale of 14 is
  // only a start: CardPackMotion sets it each frame from its own 14.
  Flat("Glow", pack, art.glowSprite, {0, 0, 1.2f}, 14, Color{0.75f, 0.45f, 1.0f, 0.8f});  // child 2

  // Burst and Sparkles become children 0 and 1 of this holder, so the card slots start at child 2.
  // CardPackLayout::kCardSlots has to agree.
  GameObject& cards = Part("Cards", pack, {0, 0, 0}, {1, 1, 1});  // child kCardsChild
  GameObject& burst =
      Flat("Burst", cards, art.raysSprite, {0, 0.4f, 1.0f}, 20, Color{1, 0.85f, 0.4f, 0.85f}).gameObject();
  // CardPackMotion switches it on 0.15 seconds after "Open" rises.
  burst.SetActive(false);
  GameObject& sparkleObj = Part("Sparkles", cards, {0, 0.5f, -2}, {1, 1, 1});
  ParticleSystem& sparkles = sparkleObj.AddComponent<ParticleSystem>();
  sparkles.startColor = kGold;
  sparkles.burstCount = 40;
  sparkles.startSize = 0.35f;
  sparkles.startSpeed = 6;
  // The shower waits for CardPackMotion, which plays it as each flag rises.
  sparkles.playOnAwake = false;
  motion.sparkles = &sparkles;
  motion.body = &body.transform();
  motion.lid = &lid.transform();
  motion.glow = &pack.transform().GetChild(2);
  motion.burst = &burst.transform();

  // 4 * 100 / 160 = 2.5. At 100 pixels per unit a 160 x 240 frame is 1.6 x 2.4 units, and 2.5
  // times that is the 4 x 6 of the card face.
  const float frameScale = kCardUnitsWide * 100.0f / static_cast<float>(CardArt::kWidth);
  // CardPackMotion::cards has room for three slots, so kCards must not go above 3.
  for (int k = 0; k < GachaScript::kCards; ++k) {
    GameObject& slot = Part("Card" + std::to_string(k + 1), cards, {0, -1.5f, 0.2f}, {1, 1, 1});
    // The factor 1.5 is the picture's own shape, 240 / 160; another ratio would stretch it.
    GameObject& face = Part("Face", slot, {0, 0, 0}, {kCardUnitsWide, kCardUnitsWide * 1.5f, 1});
    face.AddComponent<MeshRenderer>(PrimitiveMesh::Quad,
                                    Material::Create("pack_card", Color{kFacingBoost, kFacingBoost, kFacingBoost, 1}));
    // Set 0.04 behind the face. When the slot is turned by 180 degrees, as it is when a card
    // starts to rise, the back is the nearer of the two, and at 0 degrees the face is.
    GameObject& back = Part("Back", slot, {0, 0, 0.04f}, {kCardUnitsWide, kCardUnitsWide * 1.5f, 1});
    back.AddComponent<MeshRenderer>(
        PrimitiveMesh::Quad,
        Material::Create("pack_card_back", Color{kFacingBoost, kFacingBoost, kFacingBoost, 1}, art.cardBack));
    Flat("Shine", slot, art.glowSprite, {0, 0, 0.3f}, 9, Color{1, 0.95f, 0.7f, 0.7f});
    // The sparkles start at scale 0, unseen. CardPackMotion scales children 3 to 5 between 0.6 and
    // 1.4 once the card is within one degree of facing the player.
    Flat("Sparkle1", slot, art.sparkleSprite, {-2.3f, 2.9f, -0.1f}, 0, Color{1, 1, 1, 1});
    Flat("Sparkle2", slot, art.sparkleSprite, {2.4f, 1.2f, -0.1f}, 0, Color{1, 1, 1, 1});
    Flat("Sparkle3", slot, art.sparkleSprite, {-1.9f, -2.8f, -0.1f}, 0, Color{1, 1, 1, 1});
    // Just in front of the face, so the two don't share a depth. The renderer stays off while
    // there is no level frame to show.
    Flat("Frame", slot, nullptr, {0, 0, -0.03f}, frameScale, Color{1, 1, 1, 1}).SetEnabled(false);
    slot.SetActive(false);
    motion.cards[k] = &slot.transform();
  }

  // GachaScript reads the cards by index; check the model says what it reads.
  Transform& holder = pack.transform().GetChild(CardPackLayout::kCardsChild);
  // A mismatch is only logged; the template is still returned.
  for (int slotIndex : CardPackLayout::kCardSlots) {
    Transform& slot = holder.GetChild(slotIndex);
    if (!slot.GetChild(CardPackLayout::kCardChild).gameObject().GetComponent<MeshRenderer>() ||
        !slot.GetChild(CardPackLayout::kFrameChild).gameObject().GetComponent<SpriteRenderer>())
      Debug::LogError("CardPackScreens: the pack model's cards are not where GachaScript reads them");
  }
  return pack;
}

// Made once per engine lifetime (templates outlive scene loads), again after an engine reset.
GameObject& PackTemplate() {
  // A Ref tests empty once its object is gone, which is what triggers the rebuild; a plain pointer
  // would be left dangling.
  static Ref<GameObject> cache;
  if (!cache) cache = &BuildPackTemplate();
  return *cache;
}

void BuildPackStage(GachaScript& gacha) {
  const CollectionArtSet& art = CollectionArt::Get();
  GameObject& stage = GameObject::Create("CardPackStage");
  stage.transform().SetPosition(kStage);
  // From CamPos, 57 away, the 90 x 140 wall reaches about 38 degrees to each side and 50 up and
  // down, enough to fill a tall view looking straight ahead.
  GameObject& wall = Part("Backdrop", stage, {0, 0, 40}, {90, 140, 1});
  wall.AddComponent<MeshRenderer>(
      PrimitiveMesh::Quad,
      Material::Create("pack_backdrop", Color{kFacingBoost, kFacingBoost, kFacingBoost, 1}, art.backdrop));
  GameObject& cam = Part("CamPos", stage, {0, 0.6f, -kCameraDistance}, {1, 1, 1});
  GameObject& spawn = Part("CardPackSpawnPos", stage, {0, 0.8f, 0}, {1, 1, 1});
  gacha.CamPos = &cam;
  gacha.CardPackSpawnPos = &spawn;
}

// Hides the screens under the pack screen when it shows (the world has to be seen through it).
class ScreensUnder : public MonoBehaviour {
  CR_COMPONENT(ScreensUnder)
  ScreensUnder() = default;
  ScreensUnder(const ScreensUnder&) = default;
  std::vector<Ref<GameObject>> screens;
  void OnEnable() override {
    // Empty entries are skipped, so a scene without one of the screens still works. Screens are
    // only hidden here; closing the pack screen doesn't bring them back.
    for (const Ref<GameObject>& s : screens)
      if (s) s->SetActive(false);
  }
};

// Takes the panel the game scene made, drops its look and gives it a backdrop of its own.
GameObject& Restyle(const Ref<GameObject>& panel, Color color) {
  // Raycasts stay on even for a colour with alpha 0: the pack canvas lets the 3D stage show
  // through and still catches presses meant for what lies under it.
  if (auto* im = panel->GetComponent<Image>()) {
    im->color = color;
    im->raycastTarget = true;
  }
  return *panel;
}

// Has to run before BuildRewardPanel, which fetches the GachaScript added here.
void BuildPackScreen(UIManager& ui, GameObject& root) {
  GameObject& canvas = Restyle(ui.GachaCanvas, Color{0, 0, 0, 0});
  canvas.AddComponent<RunnerHold>();
  GachaScript& gacha = canvas.AddComponent<GachaScript>();
  gacha.CardPack = &PackTemplate();
  gacha.RewardPanel = ui.RewardPanel;
  BuildPackStage(gacha);
  Caption("Title", canvas, "CARD PACK", kTop, {0, -80}, {600, 80}, 56, kGold, true);
  Caption("Hint", canvas, "Three cards for your album!", kTop, {0, -150}, {600, 44}, 30, Color{1, 1, 1, 1});

  // The buttons hold a copy of this Ref, not a reference to the local, so a press after the script
  // is gone does nothing.
  Ref<GachaScript> g(gacha);
  GameObject& open = ui::MakeButton("openBtn", canvas, "OPEN", kBottom, {0, 250}, {360, 116}, kOrange, [g] {
    if (g) g->ClickOpenCardPack();
  });
  open.GetComponentInChildren<Text>(true)->fontSize = 52;
  gacha.openBtn = &open;
  GameObject& claim = ui::MakeButton("claimBtn", canvas, "CLAIM", kBottom, {0, 250}, {360, 116}, kGreen, [g] {
    if (g) g->ClickClaim();
  });
  claim.GetComponentInChildren<Text>(true)->fontSize = 52;
  // CLAIM lies exactly on OPEN, with the same place and size, so only one of them may be on at a
  // time.
  claim.SetActive(false);
  gacha.claimBtn = &claim;
  (void)root;
}

void BuildRewardPanel(UIManager& ui, const std::shared_ptr<AfterRun>& afterRun) {
  const CollectionArtSet& art = CollectionArt::Get();
  GameObject& panel = Restyle(ui.RewardPanel, kPackBackdrop);
  Caption("Title", panel, "ONE MORE PACK?", kTop, {0, -150}, {640, 80}, 54, kGold, true);
  Caption("Subtitle", panel, "Three more cards, for one short ad", kTop, {0, -222}, {640, 44}, 30, kPackSoft);
  GameObject& glow = GameObject::Create("Glow", panel);
  ui::Place(glow, kCentre, {0, 90}, {560, 560});
  glow.AddComponent<Image>(art.glowSprite).color = Color{0.75f, 0.45f, 1.0f, 0.7f};
  glow.GetComponent<Image>()->raycastTarget = false;
  GrowsWithPanel(glow, {560, 560}, 700);
  GameObject& foil = GameObject::Create("Pack", panel);
  ui::Place(foil, kCentre, {0, 90}, {260, 364});
  foil.AddComponent<RawImage>(art.foil).raycastTarget = false;
  // On a panel 1600 tall the pack could be 364 + 320 = 684 high and about 489 wide; the cap of 360
  // makes it 360 x 504. On a very short panel it stops shrinking at a quarter of its height, 91.
  GrowsWithPanel(foil, {260, 364}, 360);

  // Empty if the pack screen has not been built yet, and OPEN ANOTHER would then do nothing.
  Ref<GachaScript> g(ui.GachaCanvas->GetComponent<GachaScript>());
  GameObject& get =
      ui::MakeButton("GetReward", panel, "OPEN ANOTHER", kBottom, {0, kPanelFromBottom - 220}, {480, 110}, kGreen, [g] {
        if (g) g->GetReward();
      });
  get.GetComponentInChildren<Text>(true)->fontSize = 40;
  GameObject& badge = ui::Panel("AdBadge", get, {1, 0.5f}, {-44, 0}, {60, 38}, kBadge);
  badge.GetComponent<Image>()->raycastTarget = false;
  Caption("Text", badge, "AD", kCentre, {0, 0}, {60, 38}, 22, kBadgeText, true);
  // The button's own label was made before the badge, so it is the first Text found, not "AD". The
  // badge, 60 wide and centred 44 from the right edge, reaches 74 inwards; the inset of 84 keeps
  // the label 10 clear of it.
  get.GetComponentInChildren<Text>(true)->gameObject().GetComponent<RectTransform>()->Stretch({16, 0}, {84, 0});

  // The lambda holds its own share of AfterRun, which therefore lives as long as the button. Alpha
  // 0 leaves just the words visible.
  GameObject& noThanks = ui::MakeButton("NothanksBtn", panel, "No, thanks", kBottom, {0, kPanelFromBottom - 330},
                                        {320, 84}, Color{0, 0, 0, 0}, [afterRun] { afterRun->GoOn(); });
  Text& quiet = *noThanks.GetComponentInChildren<Text>(true);
  quiet.fontSize = 30;
  quiet.bold = false;
  quiet.color = kPackSoft;
  panel.AddComponent<Nothanks>().NothanksBtn = &noThanks;
}

void BuildProgressPanel(UIManager& ui, GameObject& root, const std::shared_ptr<AfterRun>& afterRun) {
  const CollectionArtSet& art = CollectionArt::Get();
  GameObject& panel = ui::FullPanel("CardPackPanel", root, kPackBackdrop);
  CardPackPanel& p = panel.AddComponent<CardPackPanel>();
  Caption("Title", panel, "CARD PACK", kTop, {0, -170}, {640, 80}, 58, kGold, true);
  Caption("Subtitle", panel, "Every third stage opens a free pack", kTop, {0, -244}, {640, 44}, 30, kPackSoft);
  GameObject& glow = GameObject::Create("Glow", panel);
  ui::Place(glow, kCentre, {0, 110}, {520, 520});
  glow.AddComponent<Image>(art.glowSprite).color = Color{0.75f, 0.45f, 1.0f, 0.6f};
  glow.GetComponent<Image>()->raycastTarget = false;
  GrowsWithPanel(glow, {520, 520}, 680);
  GameObject& foil = GameObject::Create("Pack", panel);
  ui::Place(foil, kCentre, {0, 110}, {240, 336});
  foil.AddComponent<RawImage>(art.foil).raycastTarget = false;
  GrowsWithPanel(foil, {240, 336}, 340);

  // The bar: a bright fill under a dark cover that shrinks from the left as the progress grows.
  GameObject& bar =
      ui::Panel("Bar", panel, kBottom, {0, kPanelFromBottom - 150}, {560, 64}, Color{0.2f, 0.16f, 0.35f, 1});
  bar.GetComponent<Image>()->raycastTarget = false;
  GameObject& fill = GameObject::Create("BarFill", bar);
  fill.AddComponent<RectTransform>().Stretch({6, 6}, {6, 6});
  Image& fillImage = fill.AddComponent<Image>();
  fillImage.color = Color{1.0f, 0.72f, 0.2f, 1};
  fillImage.raycastTarget = false;
  GameObject& cover = GameObject::Create("ProgressImage", bar);
  // The same insets as the fill, so that a full cover hides it exactly; change both together.
  cover.AddComponent<RectTransform>().Stretch({6, 6}, {6, 6});
  Image& coverImage = cover.AddComponent<Image>();
  coverImage.color = Color{0.1f, 0.08f, 0.2f, 1};
  coverImage.type = ImageType::Filled;
  coverImage.fillMethod = FillMethod::Horizontal;
  // Origin 1 is the right end, where the cover stays attached. At a fill amount of 2/3 it hides
  // the right two thirds, and the left third of the bar shows bright.
  coverImage.fillOrigin = 1;
  coverImage.raycastTarget = false;
  p.ProgressImage = &cover;
  // Made after the fill and the cover, so the number is drawn over both.
  p.percentagetxt = &Caption("percentagetxt", bar, "0%", kCentre, {0, 0}, {200, 56}, 36, Color{1, 1, 1, 1}, true);

  GameObject& next = ui::MakeButton("NextBtn", panel, "NEXT STAGE", kBottom, {0, kPanelFromBottom - 300}, {440, 110},
                                    kGreen, [afterRun] { afterRun->GoOn(); });
  next.GetComponentInChildren<Text>(true)->fontSize = 42;
  next.SetActive(false);
  p.NextBtn = &next;
  p.GatchaCanvas = ui.GachaCanvas;
  // Has to start switched off: AfterRun::Open takes an active panel as already open and would
  // return without noting the result screen.
  panel.SetActive(false);
  afterRun->panel = &panel;
}

}  // namespace

// While the panel shows, a further call is ignored and the first screen stays the one to continue.
void AfterRun::Open(EndingUI& screen) {
  if (!panel || panel->activeSelf()) return;
  from_ = &screen;
  panel->SetActive(true);
}

// Continues the result screen at most once for each AfterRun, however many of its buttons are
// pressed.
void AfterRun::GoOn() {
  if (goneOn_) return;
  // Empty when the progress panel was never opened, as when "No, thanks" is pressed without it, or
  // when that screen is gone. The scene's EngindUI is then used instead.
  EndingUI* screen = from_.get();
  if (!screen) {
    UIManager* ui = UIManager::Instance();
    screen = ui && ui->EngindUI ? ui->EngindUI->GetComponent<EndingUI>() : nullptr;
  }
  if (!screen) {
    Debug::LogError("AfterRun: no result screen to go on with");
    return;
  }
  // Set only once a screen is found, so a failed press can be tried again, and before Continue, so
  // a call back into GoOn from there returns at once.
  goneOn_ = true;
  screen->Continue();
}

// `afterRun` must not be null: the progress panel is stored in it, and the buttons call it without
// a check.
void BuildCardPackScreens(UIManager& ui, GameObject& root, const std::shared_ptr<AfterRun>& afterRun) {
  // Checked before anything is made, so a scene lacking one of these panels gets an error and no
  // half-built screens.
  if (!ui.GachaCanvas || !ui.RewardPanel || !ui.CardPackButtonPannel) {
    Debug::LogError("BuildCardPackScreens: the game scene has no GachaCanvas / RewardPanel / CardPackButtonPannel");
    return;
  }
  BuildPackScreen(ui, root);
  BuildRewardPanel(ui, afterRun);
  BuildProgressPanel(ui, root, afterRun);

  // The card-pack button's panel only switches the pack screen on; it shows nothing and takes no press.
  if (auto* im = ui.CardPackButtonPannel->GetComponent<Image>()) im->SetEnabled(false);
  ui.CardPackButtonPannel->AddComponent<CardPackButtonPanel>().GatchaCanvas = ui.GachaCanvas;

  // Filled after BuildProgressPanel, which sets afterRun->panel; earlier, an empty Ref would be
  // copied and the progress panel would stay in front of the pack.
  ScreensUnder& under = ui.GachaCanvas->AddComponent<ScreensUnder>();
  for (const Ref<GameObject>& s : {afterRun->panel, ui.EngindUI, ui.EndingUITwo}) under.screens.push_back(s);
}

}  // namespace cr
