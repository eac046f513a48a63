#include "content/TradeScene.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/CardArt.h"
#include "content/Catalogue.h"
#include "content/PlatformContent.h"
#include "content/TradeArt.h"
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
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Engine.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardManager.h"
#include "game/flow/UIManager.h"
#include "game/trade/AnimManager.h"
#include "game/trade/EnemyAI.h"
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

// ---- the screen, in canvas units from its centre (720 x 1280; the banner ad takes the bottom 100) --
constexpr float kSliderY = 585;
const Vector2 kEmojiPos{205, 395};  // beside the opponent's head
constexpr float kAnswerY = -262;
constexpr float kTabY = -352;
constexpr float kListY = -470;
const Vector2 kListCell{66, 99};
constexpr float kListSpacing = 4;

const Color kDeny{0.86f, 0.22f, 0.2f, 1};
const Color kNego{0.96f, 0.66f, 0.12f, 1};
const Color kDeal{0.18f, 0.72f, 0.32f, 1};
const Color kYou{0.2f, 0.5f, 0.98f, 1};
const Color kRival{0.9f, 0.25f, 0.28f, 1};
const Color kBar{0.06f, 0.05f, 0.1f, 0.82f};
const Color kTab{0.28f, 0.3f, 0.45f, 1};
const Color kTableBackdrop{0.04f, 0.03f, 0.10f, 0.9f};

// A rotation whose +z looks along `dir`, +y as near up as it can.
Quaternion LookRotation(Vector3 dir) {
  const Vector3 z = glm::normalize(dir);
  const Vector3 x = glm::normalize(glm::cross(Vector3(0, 1, 0), z));
  const Vector3 y = glm::cross(z, x);
  return glm::quat_cast(glm::mat3(x, y, z));
}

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

// ---- templates (kept in the engine's template store, made once per engine) -----------------

// A card: a rigid body with a thin box, the picture, the level frame (hidden unless a frame is given)
// and the back.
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
  MeshPart("Back", root, PrimitiveMesh::Plane, Material::Create(name + "_back", Color{}, back), {0, -0.012f, 0},
       {kTableCardSize.x, 1, kTableCardSize.y}, Yaw(90) * Euler({0, 0, 180}));
  return root;
}

// A list button: the picture, the count badge with its label, and the level frame.
GameObject& ListButtonTemplate() {
  GameObject& root = Engine::Get().CreateTemplate("Button");
  root.AddComponent<RectTransform>().sizeDelta = kListCell;
  root.AddComponent<Image>().color = Color{1, 1, 1, 1};
  root.AddComponent<Button>();
  GameObject& badge = CreateChild(root, TradePlayerScroll::kBadgeChild);
  ui::Place(badge, {1, 1}, {-4, -4}, {34, 30});
  badge.AddComponent<Image>().color = Color{0.95f, 0.2f, 0.25f, 1};
  badge.GetComponent<Image>()->raycastTarget = false;
  GameObject& countObj = CreateChild(badge, TradePlayerScroll::kBadgeLabelChild);
  ui::Place(countObj, kCentre, {0, 0}, {34, 30});
  Text& count = countObj.AddComponent<Text>("2");
  count.fontSize = 22;
  count.color = Color{1, 1, 1, 1};
  count.bold = true;
  count.raycastTarget = false;
  badge.SetActive(false);
  GameObject& frame = CreateChild(root, TradePlayerScroll::kFrameChild);
  frame.AddComponent<RectTransform>().Stretch();
  frame.AddComponent<RawImage>().raycastTarget = false;
  frame.SetActive(false);
  return root;
}

GameObject& RewardTemplate() {
  GameObject& root = Engine::Get().CreateTemplate("RewardImg");
  root.AddComponent<RectTransform>().sizeDelta = {120, 180};
  root.AddComponent<RawImage>().raycastTarget = false;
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

// ---- the world ------------------------------------------------------------------------------

void FillCatalogue(CardManager& cm) {
  const Catalogue& cat = Catalogue::Get();
  const CardArtSet& art = CardArt::Get();
  cm.cardDBs = cat.CardDBs();
  cm.opponentCardDBs = cat.OpponentCardDBs();
  for (const auto& levels : art.player) cm.girlTextures.push_back(GirlTextures{levels});
  for (const auto& levels : art.special) cm.specialGirlTextures.push_back(SpecialGirlTextures{levels});
  cm.frameTexture = art.frames;
}

GameObject& BuildTable() {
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
  return table;
}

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

struct Rival {
  Animator* arm = nullptr;
  std::vector<Ref<Animator>> buttons;  // Deny, Nego, Deal
};

Rival BuildRival() {
  Rival r;
  auto suit = Material::Create("rival_suit", Color{0.45f, 0.12f, 0.32f, 1});
  auto skin = Material::Create("rival_skin", Color{0.95f, 0.76f, 0.6f, 1});
  auto dark = Material::Create("rival_dark", Color{0.12f, 0.08f, 0.1f, 1});
  GameObject& rival = Point("Rival", {0, kTableTop, 13});
  MeshPart("Body", rival, PrimitiveMesh::Capsule, suit, {0, 3.4f, 0}, {12, 8, 6.5f});
  MeshPart("Head", rival, PrimitiveMesh::Sphere, skin, {0, 9.2f, 0}, {4.0f, 4.2f, 3.8f});
  MeshPart("Hair", rival, PrimitiveMesh::Sphere, dark, {0, 10.6f, 0.5f}, {4.2f, 2.4f, 4.0f});
  for (float x : {-0.75f, 0.75f})
    MeshPart("Eye", rival, PrimitiveMesh::Sphere, dark, {x, 9.5f, -1.8f}, {0.5f, 0.65f, 0.3f});
  r.arm = &Arm("EnemyArm", {-3.2f, kTableTop + 5.8f, 12.4f}, {-2.0f, kTableTop + 2.4f, 7.4f}, suit, skin);

  // The opponent's answer buttons on a stand between the table and the opponent.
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
    MeshPart("Cap", button, PrimitiveMesh::Cylinder, Material::Create(std::string("button_") + b.name, b.color), {0, 0, 0},
         {2.2f, 0.5f, 2.2f});
    GameObject& label = GameObject::Create("Label", button);
    label.transform().SetLocalPosition({0, 0.9f, 0.3f});
    TextMesh& text = label.AddComponent<TextMesh>(b.label);
    text.characterSize = 0.8f;
    text.color = Color{1, 1, 1, 1};
    r.buttons.emplace_back(&anim);
  }
  return r;
}

// ---- the canvas -----------------------------------------------------------------------------

Text& Caption(const std::string& name, GameObject& parent, const std::string& text, Vector2 pos, Vector2 size,
              int fontSize, Color color = {1, 1, 1, 1}) {
  Text& t = ui::Label(name, parent, text, kCentre, pos, size, fontSize, TextAnchor::MiddleCenter, color);
  t.raycastTarget = false;
  return t;
}

ValueSlider& BuildSlider(GameObject& canvas) {
  GameObject& bar = ui::Panel("TopBar", canvas, {0.5f, 1}, {0, -55}, {720, 110}, kBar);
  bar.GetComponent<Image>()->raycastTarget = false;
  Caption("You", bar, "YOU", {-300, 0}, {110, 50}, 30, kYou).bold = true;
  Caption("Rival", bar, "RIVAL", {300, 0}, {120, 50}, 30, kRival).bold = true;

  // The balance: the rival's share fills from the right, so a bar all in blue is the player well ahead.
  GameObject& go = ui::Panel("ValueSlider", canvas, kCentre, {0, kSliderY}, {440, 34}, kYou);
  go.GetComponent<Image>()->raycastTarget = false;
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
  GameObject& middle = ui::Panel("Even", go, kCentre, {0, 0}, {4, 46}, Color{1, 1, 1, 0.55f});
  middle.GetComponent<Image>()->raycastTarget = false;
  GameObject& handle = ui::Panel("Handle", go, kCentre, {0, 0}, {12, 50}, Color{1, 1, 1, 1});
  handle.GetComponent<Image>()->raycastTarget = false;
  slider.handleRect = handle.GetComponent<RectTransform>();
  slider.SetValueWithoutNotify(0);
  return go.AddComponent<ValueSlider>();
}

std::vector<Ref<GameObject>> Emojis(const std::string& name, GameObject& canvas,
                                    const std::vector<std::shared_ptr<Texture2D>>& faces) {
  GameObject& row = GameObject::Create(name, canvas);
  ui::Place(row, kCentre, kEmojiPos, {300, 90});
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

// One list per level, all in the same place; only the selected one is shown.
TradePlayerScroll& List(const std::string& name, GameObject& parent, int cardStar, const Templates& t,
                        GameObject& throwPoint, GameObject& groundPoint) {
  GameObject& list = GameObject::Create(name, parent);
  list.AddComponent<RectTransform>().Stretch();
  GameObject& contents = GameObject::Create("Contents", list);
  contents.AddComponent<RectTransform>().Stretch({6, 6}, {6, 6});
  GridLayoutGroup& grid = contents.AddComponent<GridLayoutGroup>();
  grid.cellSize = kListCell;
  grid.spacing = {kListSpacing, kListSpacing};
  grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid.constraintCount = 1;
  grid.childAlignment = TextAnchor::MiddleCenter;
  TradePlayerScroll& scroll = list.AddComponent<TradePlayerScroll>();
  scroll.cardStar = cardStar;
  scroll.Contents = &contents;
  scroll.Card = t.card;
  scroll.Button = t.button;
  scroll.ThrowPoint = &throwPoint;
  scroll.GroundPoint = &groundPoint;
  if (cardStar != 0) list.SetActive(false);
  return scroll;
}

GameObject& EndScreen(const std::string& name, GameObject& canvas, const std::string& title,
                      const std::string& subtitle, Color titleColor) {
  GameObject& screen = ui::FullPanel(name, canvas, kTableBackdrop);
  Caption("Title", screen, title, {0, 420}, {660, 110}, 80, titleColor).bold = true;
  Caption("Subtitle", screen, subtitle, {0, 330}, {660, 60}, 32);
  screen.SetActive(false);
  return screen;
}

}  // namespace

void BuildTradeScene() {
  const Templates& t = GetTemplates();

  // The controller first: the lists, the tier switcher and the slider read its Instance() when they
  // are created or activated.
  GameObject& tmObj = GameObject::Create("TradeManager");
  CardManager& cm = tmObj.AddComponent<CardManager>();
  FillCatalogue(cm);
  TradeManager& tm = tmObj.AddComponent<TradeManager>();
  tm.cardManager = &cm;
  tm.isEnemyScam = false;  // the opponent may throw its scam card once a trade
  tm.ScamCard = t.scamCard;

  GameObject& uiObj = GameObject::Create("UIManager");
  UIManager& u = uiObj.AddComponent<UIManager>();

  GameObject& camera = Point("Main Camera", kCameraPos);
  camera.tag = "MainCamera";
  Camera& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 60;
  cam.backgroundColor = Color{0.13f, 0.09f, 0.14f, 1};
  camera.transform().SetRotation(Euler({kCameraPitch, 0, 0}));

  GameObject& table = BuildTable();
  tm.Table = &table;
  GameObject& throwPoint = Point("ThrowPoint", kPlayerThrow);
  GameObject& groundPoint = Point("GroundPoint", kPlayerGround);
  tm.ThrowPoint = &throwPoint;
  tm.GroundPoint = &groundPoint;

  const Rival rival = BuildRival();
  auto sleeve = Material::Create("player_sleeve", Color{0.2f, 0.32f, 0.8f, 1});
  auto skin = Material::Create("player_skin", Color{0.98f, 0.8f, 0.65f, 1});
  Animator& playerArm = Arm("PlayerArm", {6.5f, kTableTop + 8, -17}, {3.4f, kTableTop + 0.9f, -7.6f}, sleeve, skin);

  GameObject& animObj = GameObject::Create("AnimManager");
  AnimManager& anim = animObj.AddComponent<AnimManager>();
  anim.PlayerArm = &playerArm;
  anim.EnemyArm = rival.arm;
  anim.EnemyBtns = rival.buttons;
  tm.animationManager = &anim;

  GameObject& enemyObj = GameObject::Create("EnemyAI");
  EnemyAI& enemy = enemyObj.AddComponent<EnemyAI>();
  enemy.tradeManager = &tm;
  enemy.animationManager = &anim;
  enemy.EnemyArm = rival.arm;
  enemy.EnemyButtons = rival.buttons;
  enemy.ThrowPoint = &Point("ThrowPoint", kEnemyThrow, &enemyObj);
  enemy.GroundPoint = &Point("GroundPoint", kEnemyGround, &enemyObj);
  enemy.Card = t.enemyCard;
  enemy.ScamCard = t.enemyScamCard;
  tm.enemy = &enemy;

  // ---- the canvas ----
  GameObject& canvas = ui::CanvasRoot("Canvas");
  tm.valueSlider = &BuildSlider(canvas);
  enemy.AngryEmoji = Emojis("AngryEmoji", canvas, TradeArt::Get().angry);
  enemy.SmileEmoji = Emojis("SmileEmoji", canvas, TradeArt::Get().smile);

  // The deck under the table: the answers, the tabs and the list.
  GameObject& deck = ui::Panel("Deck", canvas, {0.5f, 0}, {0, 217.5f}, {720, 435}, Color{0.09f, 0.07f, 0.12f, 1});
  deck.GetComponent<Image>()->raycastTarget = false;

  // The player's answers, each pressing with its own animator.
  GameObject& answers = GameObject::Create("PlayerButtons", canvas);
  answers.AddComponent<RectTransform>().Stretch();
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
    GameObject& button = ui::MakeButton(a.name, answers, a.caption, kCentre, {a.x, kAnswerY}, {214, 88}, a.color);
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

  // The card lists and their tabs.
  GameObject& lists = ui::Panel("Lists", canvas, kCentre, {0, kListY}, {712, kListCell.y + 16}, kBar);
  lists.GetComponent<Image>()->raycastTarget = false;
  TradePlayerScroll& one = List("OneStarScroll", lists, 0, t, throwPoint, groundPoint);
  TradePlayerScroll& two = List("TwoStarScroll", lists, 1, t, throwPoint, groundPoint);
  TradePlayerScroll& three = List("ThreeStarScroll", lists, 2, t, throwPoint, groundPoint);
  TradePlayerScroll& epic = List("EpicScroll", lists, 3, t, throwPoint, groundPoint);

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
    const char* caption;
    void (TradeUIManager::*op)();
    float x;
  } kTabs[] = {{"Normal", "NORMAL", &TradeUIManager::Normal, -267},
               {"Rare", "RARE", &TradeUIManager::Rare, -89},
               {"SuperRare", "SUPER RARE", &TradeUIManager::SuperRare, 89},
               {"Epic", "EPIC", &TradeUIManager::Epic, 267}};
  TradeTabs& tabLook = switcher.AddComponent<TradeTabs>();
  tabLook.dim = kTab;
  for (const auto& tab : kTabs) {
    auto op = tab.op;
    GameObject& b =
        ui::MakeButton(tab.name, switcher, tab.caption, kCentre, {tab.x, kTabY}, {172, 60}, kTab, [tiersRef, op] {
          if (tiersRef) ((*tiersRef).*op)();
        });
    b.GetComponentInChildren<Text>(true)->fontSize = 22;
    tabLook.tabs.emplace_back(b.GetComponent<Image>());
  }
  tabLook.lists = {tiers.OneStarScroll, tiers.TwoStarScroll, tiers.ThreeStarScroll, tiers.EpicScroll};

  // The scam button: a rewarded ad, then the selected list throws the player's scam card.
  GameObject& scamButton =
      ui::MakeButton("TradingScam", canvas, "SCAM CARD", kCentre, {-238, 470}, {220, 72}, Color{0.45f, 0.2f, 0.75f, 1});
  Text& scamLabel = *scamButton.GetComponentInChildren<Text>(true);
  scamLabel.fontSize = 26;
  scamLabel.gameObject().GetComponent<RectTransform>()->Stretch({8, 0}, {66, 0});
  GameObject& adBadge = ui::Panel("AdBadge", scamButton, {1, 0.5f}, {-34, 0}, {52, 36}, kGold);
  adBadge.GetComponent<Image>()->raycastTarget = false;
  Caption("Text", adBadge, "AD", {0, 0}, {52, 36}, 22, Color{0.25f, 0.12f, 0, 1}).bold = true;
  TradingScam& scam = scamButton.AddComponent<TradingScam>();
  scam.scroll = &one.gameObject();
  tiers.scam = &scam;
  Ref<TradingScam> scamRef(&scam);
  scamButton.GetComponent<Button>()->onClick.AddListener([scamRef] {
    if (scamRef) scamRef->CallGenerateScam();
  });

  // The two end screens, last so they cover everything. A Deny (either side) opens the first; a
  // completed trade the second, over it if both come.
  GameObject& denied =
      EndScreen("tradeEndingUI", canvas, "NO DEAL", "The trade is off: your cards stay yours.", kRival);
  u.tradeEndingUI = &denied;
  GameObject& result = EndScreen("TradingEndingUI", canvas, "DEAL!", "The cards you won:", kGold);
  GameObject& content = GameObject::Create("Content", result);
  ui::Place(content, kCentre, {0, 60}, {660, 400});
  GridLayoutGroup& grid = content.AddComponent<GridLayoutGroup>();
  grid.cellSize = {120, 180};
  grid.spacing = {14, 14};
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 5;
  grid.childAlignment = TextAnchor::UpperCenter;
  TradingEndingUI& ending = result.AddComponent<TradingEndingUI>();
  ending.RewardImg = t.reward;
  ending.Content = &content;
  tm.EndingUI = &result;
  Ref<TradingEndingUI> endingRef(&ending);
  for (GameObject* screen : {&denied, &result}) {
    ui::MakeButton("GoRun", *screen, "BACK TO THE RUN", kCentre, {0, -300}, {460, 110}, kDeal, [endingRef] {
      if (endingRef) endingRef->GoRun();
    });
  }

  // Sounds of the table.
  GameObject& soundObj = GameObject::Create("TradeSounds");
  TradeSounds& sounds = soundObj.AddComponent<TradeSounds>();
  sounds.audio = &soundObj.AddComponent<AudioSource>();
  sounds.throwSound = AudioClip::Create("swish", 0.25f);
  sounds.pressSound = AudioClip::Create("press", 0.08f);
  sounds.denySound = AudioClip::Create("deny_down", 0.5f);
  sounds.dealSound = AudioClip::Create("clap", 2.5f);
  sounds.buttons = anim.PlayerBtns;
  sounds.buttons.insert(sounds.buttons.end(), anim.EnemyBtns.begin(), anim.EnemyBtns.end());
  sounds.denyScreen = &denied;
  sounds.resultScreen = &result;

  // The network alert every scene has.
  BuildConnectionAlert();
}

}  // namespace cr
