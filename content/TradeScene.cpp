#include "content/TradeScene.h"
#include "content/BackgroundMusic.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/CardArt.h"
#include "content/Catalogue.h"
#include "content/PlatformContent.h"
#include "content/TradeAnswers.h"
#include "content/TradeArt.h"
#include "content/TradeHand.h"
#include "content/TradeSounds.h"
#include "content/TradeTabs.h"
#include "content/UiKit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Engine.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardManager.h"
#include "game/flow/UIManager.h"
#include "game/trade/AnimManager.h"
#include "game/trade/CardCaption.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/NoDealUI.h"
#include "game/trade/TradeManager.h"
#include "game/trade/TradePlayerScroll.h"
#include "game/trade/TradeUIManager.h"
#include "game/trade/TradingEndingUI.h"
#include "game/trade/TradingScam.h"
#include "game/trade/ValueSlider.h"

namespace cr {
namespace {

using ui::kCentre;
using ui::kGold;

// ---- the table, in world units -------------------------------------------------------------
// The top of the table is at y = kTableTop; the player sits on the -z side, the opponent on +z.
// The points where the end of a trade shows the scam cards (TradeManager) lie above it.
constexpr float kTableTop = -25;
const Vector3 kTableSize{16, 2, 14};
constexpr float kTableFriction = 1.5f;  // cards stop soon after they land
const Vector3 kCameraPos{0, 1, -25};
constexpr float kCameraPitch = 46.5f;
// Throws: from above each edge of the table toward a point on the thrower's half.
const Vector3 kPlayerThrow{0, -19, -10};
const Vector3 kPlayerGround{0, kTableTop, -3.5f};
const Vector3 kEnemyThrow{0, -19, 10};
const Vector3 kEnemyGround{0, kTableTop, 3.5f};

// A card lies with its long side along z (portrait to the player). Its root is turned a quarter
// turn and a little about y, so that the end of a trade, which turns a card about the world z axis
// until its x angle falls through 270, turns it over (a half turn) without meeting that angle on
// the way; the picture child turns back to face the player.
constexpr float kCardYaw = 93;
const Vector2 kTableCardSize{2.4f, 3.6f};
constexpr float kCardThickness = 0.1f;
// The caption across the far end of a card (its top, as the player reads it).
constexpr float kCaptionHeight = 0.95f;
constexpr float kCaptionTextSize = 0.6f;

// ---- the screen, in canvas units from its centre (720 x 1280; the banner ad takes the bottom 100) --
// What is above the table hangs from the top edge, the deck stands on the bottom edge: on a taller
// screen the table gets the room between them. Top() and Bottom() turn these places into anchors.
constexpr float kTopBarHeight = 150;
constexpr float kSliderY = 600;
constexpr float kSumsY = 530;
const Vector2 kScamPos{-238, 435};
const Vector2 kAnswerBubblePos{205, 440};  // beside the opponent's head
const Vector2 kEmojiPos{205, 350};         // under the answer
// The deck, bottom up: the hand a finger's width above the banner, the tier tabs, the answers; every
// button a finger high (84 units, 45 CSS pixels on a phone's page).
constexpr float kAnswerY = -188;
constexpr float kTabY = -276;
constexpr float kListY = -410;
// The hand's cards: wide enough to read their names on a phone; they overlap when many (TradeHand).
const Vector2 kListCell{112, 168};
constexpr float kListSpacing = 6;
const Vector2 kRewardCell{100, 150};
const Vector2 kCaptionBlock{46, 54};

const Color kDeny{0.86f, 0.22f, 0.2f, 1};
const Color kNego{0.96f, 0.66f, 0.12f, 1};
const Color kDeal{0.18f, 0.72f, 0.32f, 1};
const Color kYou{0.2f, 0.5f, 0.98f, 1};
const Color kRival{0.9f, 0.25f, 0.28f, 1};
const Color kBar{0.06f, 0.05f, 0.1f, 0.82f};
const Color kTab{0.28f, 0.3f, 0.45f, 1};
const Color kTableBackdrop{0.04f, 0.03f, 0.10f, 0.94f};
const Color kCaptionBack{0.05f, 0.04f, 0.09f, 0.82f};
const Color kStars{1.0f, 0.8f, 0.2f, 1};
const Color kCaptionPlate{0.07f, 0.06f, 0.11f, 1};

// A rotation whose +z looks along `dir`, +y as near up as it can.
Quaternion LookRotation(Vector3 dir) {
  const Vector3 z = glm::normalize(dir);
  const Vector3 x = glm::normalize(glm::cross(Vector3(0, 1, 0), z));
  const Vector3 y = glm::cross(z, x);
  return glm::quat_cast(glm::mat3(x, y, z));
}

constexpr float kHalfHeight = 640;
Vector2 Top(Vector2 pos) { return {pos.x, pos.y - kHalfHeight}; }
Vector2 Bottom(Vector2 pos) { return {pos.x, pos.y + kHalfHeight}; }

Quaternion Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vector3(0, 1, 0)); }
Quaternion Euler(Vector3 degrees) { return Quaternion(glm::radians(degrees)); }

// A mesh on `go`, placed in its parent.
GameObject& Dress(GameObject& go, PrimitiveMesh mesh, std::shared_ptr<Material> mat, Vector3 localPos, Vector3 scale,
                  Quaternion localRot = Quaternion(1, 0, 0, 0)) {
  go.AddComponent<MeshRenderer>(mesh, std::move(mat));
  go.transform().SetLocalPosition(localPos);
  go.transform().SetLocalRotation(localRot);
  go.transform().SetLocalScale(scale);
  return go;
}

GameObject& MeshPart(const std::string& name, GameObject& parent, PrimitiveMesh mesh, std::shared_ptr<Material> mat,
                     Vector3 localPos, Vector3 scale, Quaternion localRot = Quaternion(1, 0, 0, 0)) {
  return Dress(GameObject::Create(name, parent), mesh, std::move(mat), localPos, scale, localRot);
}

GameObject& Point(const std::string& name, Vector3 world, GameObject* parent = nullptr) {
  GameObject& go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  go.transform().SetPosition(world);
  return go;
}

Text& Caption(const std::string& name, GameObject& parent, const std::string& text, Vector2 pos, Vector2 size,
              int fontSize, Color color = {1, 1, 1, 1}, Vector2 anchor = kCentre) {
  Text& t = ui::Label(name, parent, text, anchor, pos, size, fontSize, TextAnchor::MiddleCenter, color);
  t.raycastTarget = false;
  return t;
}

GameObject& InertPanel(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       Color color) {
  GameObject& go = ui::Panel(name, parent, anchor, pos, size, color);
  go.GetComponent<Image>()->raycastTarget = false;
  return go;
}

// ---- templates (kept in the engine's template store, made once per engine) -----------------

// The value and level of a card on the canvas, in its top-left corner (CardCaptionLayout).
void CaptionBlock(GameObject& card, ChildSlot slot) {
  GameObject& block = CreateChild(card, slot);
  ui::Place(block, {0, 1}, {kCaptionBlock.x / 2 + 3, -kCaptionBlock.y / 2 - 3}, kCaptionBlock);
  block.AddComponent<Image>().color = kCaptionBack;
  block.GetComponent<Image>()->raycastTarget = false;
  GameObject& value = CreateChild(block, CardCaptionLayout::kValueChild);
  ui::Place(value, {0.5f, 1}, {0, -16}, {kCaptionBlock.x, 32});
  Text& v = value.AddComponent<Text>("0");
  v.fontSize = 26;
  v.bold = true;
  v.color = Color{1, 1, 1, 1};
  v.alignment = TextAnchor::MiddleCenter;
  v.raycastTarget = false;
  GameObject& stars = CreateChild(block, CardCaptionLayout::kStarsChild);
  ui::Place(stars, {0.5f, 0}, {0, 12}, {kCaptionBlock.x, 22});
  Text& st = stars.AddComponent<Text>(LevelName(0));
  st.fontSize = 16;
  st.bold = true;
  st.color = kStars;
  st.alignment = TextAnchor::MiddleCenter;
  st.raycastTarget = false;
}

// A card: a rigid body with a thin box, the picture, the level frame (hidden unless a frame is given),
// the back and the caption with its value and level.
GameObject& CardTemplate(const std::string& name, const std::shared_ptr<Texture2D>& back) {
  GameObject& root = Engine::Get().CreateTemplate(name);
  root.transform().SetRotation(Yaw(kCardYaw));
  Rigidbody& rb = root.AddComponent<Rigidbody>();
  rb.mass = 1;
  Collider& col = root.AddComponent<Collider>();
  col.size = {kTableCardSize.y, kCardThickness, kTableCardSize.x};  // the root's x runs along the world's z

  // Local rotations relative to the root's quarter turn.
  const Quaternion undo = Yaw(-90);
  // The faces lie close together: seen at a slant, a gap would show the back's edge.
  GameObject& picture = CreateChild(root, TradeCardLayout::kPictureChild);
  Dress(picture, PrimitiveMesh::Plane, Material::Create(name + "_picture"), {0, 0.012f, 0},
        {kTableCardSize.x, 1, kTableCardSize.y}, undo);
  GameObject& frame = CreateChild(root, TradeCardLayout::kFrameChild);
  frame.transform().SetLocalPosition({0, 0.03f, 0});
  frame.transform().SetLocalRotation(undo * Euler({90, 0, 0}));
  // The frame pictures are CardArt size at 100 pixels a unit; stretched over the card.
  const float frameScale = kTableCardSize.x / (static_cast<float>(CardArt::kWidth) / 100.0f);
  frame.transform().SetLocalScale({frameScale, frameScale, frameScale});
  frame.AddComponent<SpriteRenderer>().SetEnabled(false);
  // The back faces down; turned over at the end of a trade it reads upright to the player.
  Dress(CreateChild(root, TradeCardLayout::kBackChild), PrimitiveMesh::Plane,
        Material::Create(name + "_back", Color{}, back), {0, -0.012f, 0}, {kTableCardSize.x, 1, kTableCardSize.y},
        Yaw(90) * Euler({0, 0, 180}));
  // The caption lies on the face, over the frame, across the far end; its backing just under it.
  GameObject& caption = CreateChild(root, TradeCardLayout::kCaptionChild);
  const float along = (kTableCardSize.y - kCaptionHeight) / 2;
  caption.transform().SetLocalPosition(undo * Vector3(0, 0.045f, along));
  caption.transform().SetLocalRotation(undo * Euler({90, 0, 0}));
  TextMesh& text = caption.AddComponent<TextMesh>(LevelName(0) + "  0");
  text.characterSize = kCaptionTextSize;
  text.color = Color{1, 1, 1, 1};
  // The backing is a surface just under the label: the label, a picture, always draws over it.
  MeshPart("Plate", caption, PrimitiveMesh::Plane, Material::Create(name + "_plate", kCaptionPlate), {0, 0, 0.01f},
           {kTableCardSize.x, 1, kCaptionHeight}, Euler({-90, 0, 0}));
  return root;
}

// A list button: the picture, the count badge with its label, the level frame and the caption.
GameObject& ListButtonTemplate() {
  GameObject& root = Engine::Get().CreateTemplate("Button");
  root.AddComponent<RectTransform>().sizeDelta = kListCell;
  root.AddComponent<Image>().color = Color{1, 1, 1, 1};
  root.AddComponent<Button>();
  GameObject& badge = CreateChild(root, TradePlayerScroll::kBadgeChild);
  // Under the caption, in the strip of a card that the next one in the hand leaves in view.
  ui::Place(badge, {0, 1}, {kCaptionBlock.x / 2 + 3, -kCaptionBlock.y - 26}, {kCaptionBlock.x, 36});
  badge.AddComponent<Image>().color = Color{0.95f, 0.2f, 0.25f, 1};
  badge.GetComponent<Image>()->raycastTarget = false;
  GameObject& countObj = CreateChild(badge, TradePlayerScroll::kBadgeLabelChild);
  ui::Place(countObj, kCentre, {0, 0}, {kCaptionBlock.x, 36});
  Text& count = countObj.AddComponent<Text>("2");
  count.fontSize = 24;
  count.color = Color{1, 1, 1, 1};
  count.bold = true;
  count.alignment = TextAnchor::MiddleCenter;
  count.raycastTarget = false;
  badge.SetActive(false);
  GameObject& frame = CreateChild(root, TradePlayerScroll::kFrameChild);
  frame.AddComponent<RectTransform>().Stretch();
  frame.AddComponent<RawImage>().raycastTarget = false;
  frame.SetActive(false);
  CaptionBlock(root, TradePlayerScroll::kCaptionChild);
  // The card's name, over the picture's own lettering: written and sized by TradeHand so that it
  // reads in the strip the next card leaves in view.
  GameObject& plate = CreateChild(root, TradeHand::kNameChild);
  ui::Place(plate, {0.5f, 0}, {0, TradeHand::kNamePlateHeight / 2 + 3}, {kListCell.x - 6, TradeHand::kNamePlateHeight});
  plate.AddComponent<Image>().color = kCaptionPlate;
  plate.GetComponent<Image>()->raycastTarget = false;
  Text& name = ui::Label("Text", plate, "", {0.5f, 0.5f}, {0, 0}, {kListCell.x - 8, TradeHand::kNamePlateHeight},
                         TradeHand::kNameFontMax, TextAnchor::MiddleLeft);
  name.bold = true;
  name.raycastTarget = false;
  return root;
}

// An entry of the result screen: the picture and its caption.
GameObject& RewardTemplate() {
  GameObject& root = Engine::Get().CreateTemplate("RewardImg");
  root.AddComponent<RectTransform>().sizeDelta = kRewardCell;
  root.AddComponent<RawImage>().raycastTarget = false;
  CaptionBlock(root, TradingEndingUI::kCaptionChild);
  return root;
}

struct Templates {
  Ref<GameObject> card, scamCard, enemyCard, enemyScamCard, button, reward;
  bool alive() const { return card && scamCard && enemyCard && enemyScamCard && button && reward; }
};

const Templates& GetTemplates() {
  static Templates t;
  if (!t.alive()) {
    const TradeArtSet& art = TradeArt::Get();
    t.card = &CardTemplate("Card", art.cardBack);
    t.scamCard = &CardTemplate("ScamCard", art.fakeBack);
    t.enemyCard = &CardTemplate("EnemyCard", art.cardBack);
    t.enemyScamCard = &CardTemplate("EnemyScamCard", art.fakeBack);
    t.button = &ListButtonTemplate();
    t.reward = &RewardTemplate();
  }
  return t;
}

// ---- the controller ---------------------------------------------------------------------------

void FillCatalogue(CardManager& cm) {
  const Catalogue& cat = Catalogue::Get();
  const CardArtSet& art = CardArt::Get();
  cm.cardDBs = cat.CardDBs();
  cm.opponentCardDBs = cat.OpponentCardDBs();
  for (const auto& levels : art.player) cm.girlTextures.push_back(GirlTextures{levels});
  for (const auto& levels : art.special) cm.specialGirlTextures.push_back(SpecialGirlTextures{levels});
  cm.frameTexture = art.frames;
}

// "TradeManager" with the scene's CardManager.
TradeManager& BuildController(const Templates& t) {
  GameObject& tmObj = GameObject::Create("TradeManager");
  CardManager& cm = tmObj.AddComponent<CardManager>();
  FillCatalogue(cm);
  TradeManager& tm = tmObj.AddComponent<TradeManager>();
  tm.cardManager = &cm;
  tm.isEnemyScam = false;  // the opponent may throw its scam card once a trade
  tm.ScamCard = t.scamCard;
  return tm;
}

// ---- the table --------------------------------------------------------------------------------

// The camera, the floor, the table and the player's throw points.
void BuildTable(TradeManager& tm) {
  GameObject& camera = Point("Main Camera", kCameraPos);
  camera.tag = "MainCamera";
  Camera& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 60;
  cam.backgroundColor = Color{0.13f, 0.09f, 0.14f, 1};
  camera.transform().SetRotation(Euler({kCameraPitch, 0, 0}));

  const TradeArtSet& art = TradeArt::Get();
  GameObject& floor = Point("Floor", {0, kTableTop - 21, 0});
  Collider& floorCol = floor.AddComponent<Collider>();
  floorCol.size = {400, 2, 400};
  floorCol.friction = 2;
  MeshPart("Rug", floor, PrimitiveMesh::Plane, Material::Create("rug", Color{0.2f, 0.12f, 0.16f, 1}), {0, 1, 0},
           {400, 1, 400});

  // The table object keeps scale 1: the cards thrown onto it become its children.
  GameObject& table = Point("Table", {0, kTableTop - kTableSize.y * 0.5f, 0});
  Collider& col = table.AddComponent<Collider>();
  col.size = kTableSize;
  col.friction = kTableFriction;
  MeshPart("Top", table, PrimitiveMesh::Cube, Material::Create("table_wood", Color{}, art.wood), {0, 0, 0}, kTableSize);
  MeshPart("Felt", table, PrimitiveMesh::Plane, Material::Create("table_felt", Color{}, art.felt),
           {0, kTableSize.y * 0.5f + 0.01f, 0}, {12, 1, 10});
  tm.Table = &table;
  tm.ThrowPoint = &Point("ThrowPoint", kPlayerThrow);
  tm.GroundPoint = &Point("GroundPoint", kPlayerGround);
}

// ---- the rival and the arms ---------------------------------------------------------------------

// An arm: its object at the shoulder, looking at the hand; the flags move it (the renderer).
Animator& Arm(const std::string& name, Vector3 shoulder, Vector3 hand, const std::shared_ptr<Material>& sleeve,
              const std::shared_ptr<Material>& skin) {
  GameObject& arm = Point(name, shoulder);
  const Vector3 along = hand - shoulder;
  const float length = glm::length(along);
  arm.transform().SetRotation(LookRotation(along));
  Animator& anim = arm.AddComponent<Animator>();
  anim.controller = "Arm";
  for (const char* flag : {"isDeny", "isNego", "isDeal"}) anim.AddBool(flag);
  // A capsule runs along y: a quarter turn about x lays it along the arm.
  MeshPart("Sleeve", arm, PrimitiveMesh::Capsule, sleeve, {0, 0, length * 0.45f}, {3.2f, length * 0.95f, 3.2f},
           Euler({90, 0, 0}));
  MeshPart("Hand", arm, PrimitiveMesh::Sphere, skin, {0, 0, length}, {1.9f, 1.3f, 2.2f});
  return anim;
}

// The rival across the table with its arm and its answer buttons, the player's arm, "AnimManager"
// and the opponent "EnemyAI" with its throw points and card templates (the canvas adds its emojis and
// its answer label).
EnemyAI& BuildRival(TradeManager& tm, const Templates& t) {
  auto suit = Material::Create("rival_suit", Color{0.45f, 0.12f, 0.32f, 1});
  auto skin = Material::Create("rival_skin", Color{0.95f, 0.76f, 0.6f, 1});
  auto dark = Material::Create("rival_dark", Color{0.12f, 0.08f, 0.1f, 1});
  GameObject& rival = Point("Rival", {0, kTableTop, 13});
  MeshPart("Body", rival, PrimitiveMesh::Capsule, suit, {0, 3.4f, 0}, {12, 8, 6.5f});
  MeshPart("Head", rival, PrimitiveMesh::Sphere, skin, {0, 8.4f, 0}, {4.0f, 4.2f, 3.8f});
  MeshPart("Hair", rival, PrimitiveMesh::Sphere, dark, {0, 9.8f, 0.5f}, {4.2f, 2.4f, 4.0f});
  for (float x : {-0.75f, 0.75f})
    MeshPart("Eye", rival, PrimitiveMesh::Sphere, dark, {x, 8.7f, -1.8f}, {0.5f, 0.65f, 0.3f});
  Animator& rivalArm = Arm("EnemyArm", {-3.2f, kTableTop + 5.8f, 12.4f}, {-2.0f, kTableTop + 2.4f, 7.4f}, suit, skin);

  // The opponent's answer buttons on a stand between the table and the opponent.
  std::vector<Ref<Animator>> buttons;  // Deny, Nego, Deal
  GameObject& stand = Point("EnemyButtons", {0, kTableTop + 0.55f, 8.7f});
  MeshPart("Stand", stand, PrimitiveMesh::Cube, Material::Create("stand", Color{0.18f, 0.16f, 0.2f, 1}), {0, 0, 0},
           {11.5f, 1.2f, 2.2f});
  const struct {
    const char* name;
    const char* label;
    Color color;
    float x;
  } kButtons[] = {{"Deny", "DENY", kDeny, -3.8f}, {"Nego", "NEGO", kNego, 0}, {"Deal", "DEAL", kDeal, 3.8f}};
  for (const auto& b : kButtons) {
    GameObject& button = GameObject::Create(b.name, stand);
    button.transform().SetLocalPosition({b.x, 0.75f, 0});
    Animator& anim = button.AddComponent<Animator>();
    anim.controller = "Button";
    anim.AddBool("Push");
    MeshPart("Cap", button, PrimitiveMesh::Cylinder, Material::Create(std::string("button_") + b.name, b.color),
             {0, 0, 0}, {2.2f, 0.5f, 2.2f});
    GameObject& label = GameObject::Create("Label", button);
    label.transform().SetLocalPosition({0, 0.9f, 0.3f});
    TextMesh& text = label.AddComponent<TextMesh>(b.label);
    text.characterSize = 0.8f;
    text.color = Color{1, 1, 1, 1};
    buttons.emplace_back(&anim);
  }

  auto sleeve = Material::Create("player_sleeve", Color{0.2f, 0.32f, 0.8f, 1});
  auto playerSkin = Material::Create("player_skin", Color{0.98f, 0.8f, 0.65f, 1});
  Animator& playerArm =
      Arm("PlayerArm", {6.5f, kTableTop + 8, -17}, {3.4f, kTableTop + 0.9f, -7.6f}, sleeve, playerSkin);

  GameObject& animObj = GameObject::Create("AnimManager");
  AnimManager& anim = animObj.AddComponent<AnimManager>();
  anim.PlayerArm = &playerArm;
  anim.EnemyArm = &rivalArm;
  anim.EnemyBtns = buttons;
  tm.animationManager = &anim;

  GameObject& enemyObj = GameObject::Create("EnemyAI");
  EnemyAI& enemy = enemyObj.AddComponent<EnemyAI>();
  enemy.tradeManager = &tm;
  enemy.animationManager = &anim;
  enemy.EnemyArm = &rivalArm;
  enemy.EnemyButtons = buttons;
  enemy.ThrowPoint = &Point("ThrowPoint", kEnemyThrow, &enemyObj);
  enemy.GroundPoint = &Point("GroundPoint", kEnemyGround, &enemyObj);
  enemy.Card = t.enemyCard;
  enemy.ScamCard = t.enemyScamCard;
  tm.enemy = &enemy;
  return enemy;
}

// ---- the canvas ---------------------------------------------------------------------------------

// The balance at the top: the slider between YOU and RIVAL, both sums in numbers under it.
ValueSlider& BuildSlider(GameObject& canvas) {
  GameObject& bar = InertPanel("TopBar", canvas, {0.5f, 1}, {0, -kTopBarHeight / 2}, {720, kTopBarHeight}, kBar);
  const float row = kSliderY - (640 - kTopBarHeight / 2);  // the slider's row, from the bar's centre
  Caption("You", bar, "YOU", {-300, row}, {110, 50}, 30, kYou).bold = true;
  Caption("Rival", bar, "RIVAL", {300, row}, {120, 50}, 30, kRival).bold = true;

  // The balance: the rival's share fills from the right, so a bar all in blue is the player well ahead.
  GameObject& go = InertPanel("ValueSlider", canvas, ui::kTop, Top({0, kSliderY}), {440, 34}, kYou);
  Slider& slider = go.AddComponent<Slider>();
  slider.minValue = -static_cast<float>(ValueSlider::kLimit);
  slider.maxValue = static_cast<float>(ValueSlider::kLimit);
  slider.direction = Slider::Direction::RightToLeft;
  GameObject& fill = GameObject::Create("Fill", go);
  RectTransform& fillRect = fill.AddComponent<RectTransform>();
  fillRect.Stretch();
  fill.AddComponent<Image>().color = kRival;
  fill.GetComponent<Image>()->raycastTarget = false;
  slider.fillRect = &fillRect;
  InertPanel("Even", go, kCentre, {0, 0}, {4, 46}, Color{1, 1, 1, 0.55f});
  GameObject& handle = InertPanel("Handle", go, kCentre, {0, 0}, {12, 50}, Color{1, 1, 1, 1});
  slider.handleRect = handle.GetComponent<RectTransform>();
  slider.SetValueWithoutNotify(0);
  ValueSlider& balance = go.AddComponent<ValueSlider>();
  Text& sums = Caption("sumsText", canvas, "YOU 0 : 0 RIVAL", Top({0, kSumsY}), {600, 56}, 38, {1, 1, 1, 1}, ui::kTop);
  sums.bold = true;
  balance.sumsText = &sums;
  return balance;
}

std::vector<Ref<GameObject>> Emojis(const std::string& name, GameObject& canvas,
                                    const std::vector<std::shared_ptr<Texture2D>>& faces) {
  GameObject& row = GameObject::Create(name, canvas);
  ui::Place(row, ui::kTop, Top(kEmojiPos), {300, 90});
  std::vector<Ref<GameObject>> out;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    GameObject& e = GameObject::Create(name + std::to_string(i), row);
    ui::Place(e, kCentre, {(static_cast<float>(i) - 1) * 92, 0}, {84, 84});
    e.AddComponent<RawImage>(faces[i]).raycastTarget = false;
    e.SetActive(false);
    out.emplace_back(&e);
  }
  return out;
}

// The rival's mood and its answer, beside its head.
void BuildRivalVoice(GameObject& canvas, EnemyAI& enemy) {
  enemy.AngryEmoji = Emojis("AngryEmoji", canvas, TradeArt::Get().angry);
  enemy.SmileEmoji = Emojis("SmileEmoji", canvas, TradeArt::Get().smile);
  GameObject& bubble = InertPanel("AnswerBubble", canvas, ui::kTop, Top(kAnswerBubblePos), {290, 62}, kBar);
  Text& answer = Caption("AnswerText", bubble, "RIVAL: ...", {0, 0}, {280, 56}, 28, Color{1, 1, 1, 1});
  answer.bold = true;
  enemy.AnswerText = &answer;
}

// The player's answers, each pressing with its own animator.
void BuildAnswers(GameObject& canvas, TradeManager& tm, AnimManager& anim) {
  GameObject& answers = GameObject::Create("PlayerButtons", canvas);
  answers.AddComponent<RectTransform>().Stretch();
  TradeAnswers& look = answers.AddComponent<TradeAnswers>();
  look.tradeManager = &tm;
  Ref<TradeManager> tmRef(&tm);
  const struct {
    const char* name;
    const char* caption;
    Color color;
    float x;
    void (TradeManager::*op)(Animator&);
  } kAnswers[] = {{"Deny", "DENY", kDeny, -234, &TradeManager::Deny},
                  {"Nego", "NEGO", kNego, 0, &TradeManager::Nego},
                  {"Deal", "DEAL", kDeal, 234, &TradeManager::Deal}};
  for (const auto& a : kAnswers) {
    GameObject& button =
        ui::MakeButton(a.name, answers, a.caption, ui::kBottom, Bottom({a.x, kAnswerY}), {214, 84}, a.color);
    look.answers.push_back({button.GetComponent<Image>(), button.GetComponentInChildren<Text>(true), a.color});
    Animator& press = button.AddComponent<Animator>();
    press.controller = "Button";
    press.AddBool("Push");
    anim.PlayerBtns.emplace_back(&press);
    Ref<Animator> pressRef(&press);
    auto op = a.op;
    button.GetComponent<Button>()->onClick.AddListener([tmRef, pressRef, op] {
      if (tmRef && pressRef) ((*tmRef).*op)(*pressRef);
    });
  }
}

// One list per level, all in the same place; only the selected one is shown. The list is the view
// of its cards: none draws or takes a press past it.
TradePlayerScroll& List(const std::string& name, GameObject& parent, int cardStar, const Templates& t,
                        TradeManager& tm) {
  GameObject& list = GameObject::Create(name, parent);
  list.AddComponent<RectTransform>().Stretch();
  list.AddComponent<RectMask2D>();
  GameObject& contents = GameObject::Create("Contents", list);
  contents.AddComponent<RectTransform>().Stretch({6, 6}, {6, 6});
  GridLayoutGroup& grid = contents.AddComponent<GridLayoutGroup>();
  grid.cellSize = kListCell;
  grid.spacing = {kListSpacing, kListSpacing};
  grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid.constraintCount = 1;
  grid.childAlignment = TextAnchor::MiddleCenter;
  contents.AddComponent<TradeHand>().gap = kListSpacing;
  TradePlayerScroll& scroll = list.AddComponent<TradePlayerScroll>();
  scroll.cardStar = cardStar;
  scroll.Contents = &contents;
  scroll.Card = t.card;
  scroll.Button = t.button;
  scroll.ThrowPoint = tm.ThrowPoint;
  scroll.GroundPoint = tm.GroundPoint;
  if (cardStar != 0) list.SetActive(false);
  return scroll;
}

// The card lists, their tier tabs (named as the levels are everywhere) and the scam button.
void BuildHand(GameObject& canvas, TradeManager& tm, const Templates& t) {
  GameObject& lists = InertPanel("Lists", canvas, ui::kBottom, Bottom({0, kListY}), {712, kListCell.y + 12}, kBar);
  TradePlayerScroll& one = List("OneStarScroll", lists, 0, t, tm);
  TradePlayerScroll& two = List("TwoStarScroll", lists, 1, t, tm);
  TradePlayerScroll& three = List("ThreeStarScroll", lists, 2, t, tm);
  TradePlayerScroll& epic = List("EpicScroll", lists, 3, t, tm);

  GameObject& switcher = GameObject::Create("TradeUIManager", canvas);
  switcher.AddComponent<RectTransform>().Stretch();
  TradeUIManager& tiers = switcher.AddComponent<TradeUIManager>();
  tiers.OneStarScroll = &one.gameObject();
  tiers.TwoStarScroll = &two.gameObject();
  tiers.ThreeStarScroll = &three.gameObject();
  tiers.EpicScroll = &epic.gameObject();
  tm.tradeUIManager = &tiers;
  Ref<TradeUIManager> tiersRef(&tiers);
  const struct {
    const char* name;
    int level;
    void (TradeUIManager::*op)();
    float x;
  } kTabs[] = {{"Normal", 0, &TradeUIManager::Normal, -267},
               {"Rare", 1, &TradeUIManager::Rare, -89},
               {"SuperRare", 2, &TradeUIManager::SuperRare, 89},
               {"Epic", 3, &TradeUIManager::Epic, 267}};
  TradeTabs& tabLook = switcher.AddComponent<TradeTabs>();
  tabLook.dim = kTab;
  for (const auto& tab : kTabs) {
    auto op = tab.op;
    GameObject& b = ui::MakeButton(tab.name, switcher, LevelName(tab.level), ui::kBottom, Bottom({tab.x, kTabY}),
                                   {172, 84}, kTab, [tiersRef, op] {
                                     if (tiersRef) ((*tiersRef).*op)();
                                   });
    b.GetComponentInChildren<Text>(true)->fontSize = 28;
    tabLook.tabs.emplace_back(b.GetComponent<Image>());
  }
  tabLook.lists = {tiers.OneStarScroll, tiers.TwoStarScroll, tiers.ThreeStarScroll, tiers.EpicScroll};
  Text& empty = Caption("Empty", lists, "", {0, 0}, {700, 60}, 30, Color{0.7f, 0.7f, 0.78f, 1});
  empty.gameObject().SetActive(false);
  tabLook.empty = &empty;

  // The scam button: a rewarded ad, then the selected list throws the player's scam card.
  GameObject& scamButton = ui::MakeButton("TradingScam", canvas, "SCAM CARD", ui::kTop, Top(kScamPos), {220, 84},
                                          Color{0.45f, 0.2f, 0.75f, 1});
  Text& scamLabel = *scamButton.GetComponentInChildren<Text>(true);
  scamLabel.fontSize = 26;
  scamLabel.gameObject().GetComponent<RectTransform>()->Stretch({8, 0}, {66, 0});
  GameObject& adBadge = InertPanel("AdBadge", scamButton, {1, 0.5f}, {-34, 0}, {52, 36}, kGold);
  Caption("Text", adBadge, "AD", {0, 0}, {52, 36}, 22, Color{0.25f, 0.12f, 0, 1}).bold = true;
  TradingScam& scam = scamButton.AddComponent<TradingScam>();
  scam.scroll = &one.gameObject();
  tiers.scam = &scam;
  Ref<TradingScam> scamRef(&scam);
  scamButton.GetComponent<Button>()->onClick.AddListener([scamRef] {
    if (scamRef) scamRef->CallGenerateScam();
  });
}

// The canvas of the duel: the balance, the rival's voice, the deck with the answers and the hand.
GameObject& BuildCanvas(TradeManager& tm, EnemyAI& enemy, AnimManager& anim, const Templates& t) {
  GameObject& canvas = ui::CanvasRoot("Canvas");
  tm.valueSlider = &BuildSlider(canvas);
  BuildRivalVoice(canvas, enemy);
  // The deck under the table: the answers, the tabs and the list.
  const float deckTop = kAnswerY + 50;
  InertPanel("Deck", canvas, ui::kBottom, {0, (deckTop + kHalfHeight) / 2}, {720, deckTop + kHalfHeight},
             Color{0.09f, 0.07f, 0.12f, 1});
  BuildAnswers(canvas, tm, anim);
  BuildHand(canvas, tm, t);
  return canvas;
}

// ---- the ending screens ---------------------------------------------------------------------------

GameObject& EndScreen(const std::string& name, GameObject& canvas, const std::string& title,
                      const std::string& subtitle, Color titleColor) {
  GameObject& screen = ui::FullPanel(name, canvas, kTableBackdrop);
  Caption("Title", screen, title, {0, 470}, {660, 110}, 80, titleColor).bold = true;
  Caption("Subtitle", screen, subtitle, {0, 385}, {680, 56}, 30);
  screen.SetActive(false);
  return screen;
}

// A row of cards on the result screen under its heading, clipped to the row; `title` is set by the
// screen.
Text& CardRow(const std::string& title, const std::string& row, GameObject& screen, float y, Ref<GameObject>& out) {
  Text& heading = Caption(title, screen, "", {0, y}, {680, 50}, 30, kGold);
  heading.bold = true;
  GameObject& content = GameObject::Create(row, screen);
  ui::Place(content, kCentre, {0, y - 40 - kRewardCell.y / 2}, {680, kRewardCell.y});
  GridLayoutGroup& grid = content.AddComponent<GridLayoutGroup>();
  grid.cellSize = kRewardCell;
  grid.spacing = {12, 12};
  grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid.constraintCount = 1;
  grid.childAlignment = TextAnchor::MiddleCenter;
  content.AddComponent<TradeHand>().gap = 12;
  content.AddComponent<RectMask2D>();
  out = &content;
  return heading;
}

// "tradeEndingUI" (a Deny of either side) and "TradingEndingUI" (a completed trade). Only one of
// them ever opens in a trade.
void BuildEnding(GameObject& canvas, TradeManager& tm, UIManager& u, const Templates& t) {
  GameObject& denied = EndScreen("tradeEndingUI", canvas, "NO DEAL", "The trade is off.", kRival);
  Caption("Note", denied, "Nothing changed hands: your cards stay yours.", {0, 330}, {680, 50}, 28,
          Color{0.8f, 0.8f, 0.85f, 1});
  denied.AddComponent<NoDealUI>().Subtitle = denied.transform().Find("Subtitle")->gameObject().GetComponent<Text>();
  u.tradeEndingUI = &denied;

  GameObject& result = EndScreen("TradingEndingUI", canvas, "DEAL!", "", kGold);
  TradingEndingUI& ending = result.AddComponent<TradingEndingUI>();
  ending.Subtitle = result.transform().Find("Subtitle")->gameObject().GetComponent<Text>();
  ending.GivenTitle = &CardRow("GivenTitle", "GivenContent", result, 300, ending.GivenContent);
  ending.ContentTitle = &CardRow("ContentTitle", "Content", result, 60, ending.Content);
  ending.RewardImg = t.reward;
  tm.EndingUI = &result;

  Ref<TradingEndingUI> endingRef(&ending);
  for (GameObject* screen : {&denied, &result}) {
    ui::MakeButton("GoRun", *screen, "BACK TO THE RUN", kCentre, {0, -320}, {460, 110}, kDeal, [endingRef] {
      if (endingRef) endingRef->GoRun();
    });
  }
}

// The sounds of the table.
void BuildSounds(const AnimManager& anim, const UIManager& u, const TradeManager& tm) {
  GameObject& soundObj = GameObject::Create("TradeSounds");
  TradeSounds& sounds = soundObj.AddComponent<TradeSounds>();
  sounds.audio = &soundObj.AddComponent<AudioSource>();
  sounds.throwSound = AudioClip::Create("swish", 0.25f);
  sounds.pressSound = AudioClip::Create("press", 0.08f);
  sounds.denySound = AudioClip::Create("deny_down", 0.5f);
  sounds.dealSound = AudioClip::Create("clap", 2.5f);
  sounds.buttons = anim.PlayerBtns;
  sounds.buttons.insert(sounds.buttons.end(), anim.EnemyBtns.begin(), anim.EnemyBtns.end());
  sounds.denyScreen = u.tradeEndingUI;
  sounds.resultScreen = tm.EndingUI;
}

}  // namespace

void BuildTradeScene() {
  const Templates& t = GetTemplates();
  // The controller first: the lists, the tier switcher and the slider read its Instance() when they
  // are created or activated.
  TradeManager& tm = BuildController(t);
  GameObject& uiObj = GameObject::Create("UIManager");
  UIManager& u = uiObj.AddComponent<UIManager>();

  BuildTable(tm);
  EnemyAI& enemy = BuildRival(tm, t);
  AnimManager& anim = *tm.animationManager;
  GameObject& canvas = BuildCanvas(tm, enemy, anim, t);
  // Last on the canvas, so they cover everything.
  BuildEnding(canvas, tm, u, t);
  BuildSounds(anim, u, tm);

  // The network alert every scene has.
  BuildConnectionAlert();
  BackgroundMusic::Create();
}

}  // namespace cr
