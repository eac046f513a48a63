// The shipped content: catalogue, card art, map templates and the built "GameScene" / "TradeScene".
#include "content/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/gtx/quaternion.hpp>

#include "content/CardArt.h"
#include "content/Catalogue.h"
#include "content/MapBuilder.h"
#include "content/MapData.h"
#include "content/RunHud.h"
#include "content/RunnerPose.h"
#include "content/TradeScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Inspect.h"
#include "engine/ui/RectTransform.h"
#include "game/cards/CardFace.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageFixture.h"
#include "game/flow/UIManager.h"
#include "game/runner/Final.h"
#include "game/runner/Gate.h"
#include "game/runner/Gem.h"
#include "game/runner/Jump.h"
#include "game/runner/TrapBtn.h"
#include "game/trade/TradeManager.h"

namespace cr::test {
namespace {

TEST(CatalogueTest, ShipsEnoughLinesWithFourRisingPowersAndCounts) {
  const Catalogue& cat = Catalogue::Get();
  // The sizes are asserted, not just expected, because specialLines[1] is read further down.
  ASSERT_GE(cat.playerLines.size(), 6u);
  ASSERT_GE(cat.specialLines.size(), 4u);
  int topEpic = 0;
  for (const auto* lines : {&cat.playerLines, &cat.specialLines}) {
    for (const CatalogueLine& l : *lines) {
      // Stops the test before power[3] is read from a list that is too short.
      ASSERT_EQ(l.power.size(), 4u) << l.name;
      ASSERT_EQ(l.amount.size(), 4u) << l.name;
      for (int lv = 1; lv < 4; ++lv) EXPECT_GT(l.power[lv], l.power[lv - 1]) << l.name;
      for (int a : l.amount) EXPECT_GE(a, 0) << l.name;
      if (&l != &cat.specialLines[1]) topEpic = std::max(topEpic, l.power[3]);
    }
  }
  // Strictly greater, so another line that merely equals it fails too.
  EXPECT_GT(cat.specialLines[1].power[3], topEpic) << "special line 1 carries the epic power";
}

// The empty specialLines in this text would be refused as well, but the error has to name the
// power list, which has three values instead of four.
TEST(CatalogueTest, RejectsLinesWithoutFourValues) {
  Catalogue c;
  std::string error;
  EXPECT_FALSE(Catalogue::Parse(
      R"({"playerLines":[{"name":"A","power":[1,2,3],"amount":[0,0,0,0]}],"specialLines":[]})", c, error));
  EXPECT_NE(error.find("power"), std::string::npos);
  // Valid JSON whose outermost value is a list and not an object.
  EXPECT_FALSE(Catalogue::Parse("[]", c, error));
}

TEST(CardArtTest, EveryLineAndLevelHasItsOwnPicture) {
  const CardArtSet& art = CardArt::Get();
  ASSERT_EQ(art.player.size(), Catalogue::Get().playerLines.size());
  ASSERT_EQ(art.special.size(), Catalogue::Get().specialLines.size());
  ASSERT_EQ(art.frames.size(), 4u);
  std::set<std::vector<std::uint8_t>> distinct;
  std::size_t count = 0;
  for (const auto* set : {&art.player, &art.special}) {
    for (const auto& levels : *set) {
      ASSERT_EQ(levels.size(), 4u);
      for (const auto& tex : levels) {
        tex->Realize();  // painted when first needed: read here straight from `pixels`
        ASSERT_EQ(tex->width * tex->height * 4, static_cast<int>(tex->pixels.size()));
        // The set compares whole pixel buffers, so two equal pictures leave it smaller than the
        // count. With the fewest lines that CatalogueTest accepts, 6 and 4, there are 10 * 4 = 40
        // pictures to tell apart.
        distinct.insert(tex->pixels);
        ++count;
      }
    }
  }
  EXPECT_EQ(distinct.size(), count);
  // A frame leaves the card visible in its middle.
  EXPECT_EQ(art.frames[2]->GetPixel(CardArt::kWidth / 2, CardArt::kHeight / 2).a, 0);
  // The counterpart of the check above: the corner is opaque, so a frame that was never painted
  // does not pass as one with a clear middle.
  EXPECT_EQ(art.frames[2]->GetPixel(0, 0).a, 1);
}

// The corner jewels of the level frames sit in the corners, never on the name plate (where they
// covered the ends of a long name such as "GILDED QUEEN").
TEST(CardArtTest, TheFrameJewelsLeaveTheNamePlateClear) {
  const CardArtSet& art = CardArt::Get();
  const Rect plate = CardArt::PlateRect();
  for (int level : {2, 3}) {
    const Texture2D& frame = *art.frames[static_cast<std::size_t>(level)];
    frame.Realize();
    // Counts the pixels with any alpha at all whose centre lies on the plate. The centre is half a
    // pixel in from the corner: pixel 10 spans 10 to 11 and is tested at 10.5.
    int onPlate = 0;
    for (int y = 0; y < CardArt::kHeight; ++y)
      for (int x = 0; x < CardArt::kWidth; ++x)
        if (frame.GetPixel(x, y).a > 0 && plate.Contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}))
          ++onPlate;
    EXPECT_EQ(onPlate, 0) << "frame " << level;
  }
}

TEST(CardArtTest, PicturesPaintedLaterAreThoseThatArePaintedAtOnce) {
  const CatalogueLine& line = Catalogue::Get().playerLines.at(0);
  // All three pictures are made from the same line and level and differ only in the text argument,
  // so equal pixels also show that this text has no part in the painting.
  const auto atOnce = CardArt::Card(line, 2, false, "now", 0);
  // A few rows a frame, in odd steps, until it is whole.
  const auto bySteps = CardArt::LaterCard(line, 2, false, "steps", 0);
  ASSERT_TRUE(bySteps->pending());
  // The bound turns a picture that never gets finished into a failed check instead of an endless
  // loop. It allows 10000 * 7 = 70000 rows.
  for (int frame = 0; frame < 10000 && bySteps->pending(); ++frame) Texture2D::PaintPending(7);
  EXPECT_FALSE(bySteps->pending());
  EXPECT_EQ(bySteps->pixels, atOnce->pixels);
  // Read before any frame painted it: painted there and then.
  const auto read = CardArt::LaterCard(line, 2, false, "read", 0);
  // Asks for a single pixel, but the whole picture has to be finished by it: the lines below find
  // nothing pending and compare the full buffer.
  const Color centre = read->GetPixel(CardArt::kWidth / 2, CardArt::kHeight / 2);
  EXPECT_FALSE(read->pending());
  EXPECT_EQ(read->pixels, atOnce->pixels);
  EXPECT_EQ(centre.a, atOnce->GetPixel(CardArt::kWidth / 2, CardArt::kHeight / 2).a);
}

TEST(CardArtTest, OnceAGateShowsItsFirstSlideTheNextSlidesArePaintedBeforeAnyOtherPicture) {
  const CardArtSet& art = CardArt::Get();
  // With three slides, two are left after the first, so there is still an order among them to get
  // wrong.
  ASSERT_GE(art.epicSlides.size(), 3u);
  // The art is shared by the whole process and a painted picture does not become pending again, so
  // the order can be watched only while no slide has been painted.
  for (const auto& s : art.epicSlides)
    if (!s->texture->pending()) GTEST_SKIP() << "the slides were painted by an earlier test in this process";
  art.epicSlides[0]->texture->Realize();  // as the renderer does when the slide first shows
  // Rows for the other slides and no more: they come first, in the slideshow's order.
  Texture2D::PaintPending(CardArt::kHeight * static_cast<int>(art.epicSlides.size() - 1));
  // With three slides the budget is the rows of two pictures, just enough. A row spent on any
  // other picture would leave the last slide pending.
  for (const auto& s : art.epicSlides) EXPECT_FALSE(s->texture->pending()) << s->texture->name;
  // The first player card still waits, which shows that the slides did overtake it and that the
  // art was not simply painted all at once.
  EXPECT_TRUE(art.player[0][0]->pending());
}

TEST(MapDataTest, TenMapsTakeTwentyToThirtySecondsAndHoldEveryKindOfObject) {
  const auto& maps = MapData::All();
  ASSERT_GE(maps.size(), 10u);
  for (const MapData& m : maps) {
    // Time to the finish at the constant running speed; whatever slows or halts the runner on the
    // way is not counted.
    const float seconds = m.finishD / Player::kRunSpeed;
    EXPECT_GE(seconds, 20) << m.name;
    EXPECT_LE(seconds, 30) << m.name;
    bool plus = false, minus = false;
    // The conditional picks which flag to set: a gate of 10 sets plus, one of -10 sets minus. A
    // value of 0 would count as minus, but the map reader refuses it.
    for (const auto& g : m.valueGates) (g.value > 0 ? plus : minus) = true;
    EXPECT_TRUE(plus && minus) << m.name;
    EXPECT_FALSE(m.gems.empty()) << m.name;
    EXPECT_FALSE(m.traps.empty()) << m.name;
    EXPECT_FALSE(m.trapButtons.empty()) << m.name;
    EXPECT_FALSE(m.jumpPads.empty()) << m.name;
    EXPECT_FALSE(m.rewardGates.empty()) << m.name;
    // A reward gate at or behind the finish would never be reached in the run.
    for (const auto& g : m.rewardGates) EXPECT_LT(g.d, m.finishD) << m.name;
  }
}

// The map has no traps at all, and the error must quote the id that the button asks for.
TEST(MapDataTest, RejectsATrapButtonWithoutItsTrap) {
  MapData m;
  std::string error;
  EXPECT_FALSE(MapData::Parse(
      R"({"track":{"points":[[0,0,0],[0,0,100]]},"trapButtons":[{"d":10,"trap":"nope"}],"finish":{"d":90}})", m,
      error));
  EXPECT_NE(error.find("nope"), std::string::npos);
}

// Engine, services, input and debug log are shared by the whole process, so they are reset before
// each test, and engine and services once more after it. A test here can therefore rely on fresh
// saves and no pressed pointer.
struct GameSceneTest : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    Services::Reset();
    Input::Reset();
    Debug::SetEcho(false);
    Debug::Clear();
    // Ties the scene names to the functions that build them. Both are needed even for tests that
    // begin in GameScene, because the trade button moves on to TradeScene.
    SceneManager::SetBuildList({{"GameScene", [] { BuildGameScene(); }}, {"TradeScene", [] { BuildTradeScene(); }}});
  }
  void TearDown() override {
    Engine::Reset();
    Services::Reset();
  }
  static GameObject& Obj(const std::string& name) { return StageFixture::Obj(name); }
  // Runs n frames of a sixtieth of a second each, so Frames(60) is one second of game time
  // whatever the speed of the machine.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0 / 60);
  }
};

TEST_F(GameSceneTest, MapTemplatesCarryThePropsAndTheirLayout) {
  const auto templates = MapBuilder::Templates();
  ASSERT_EQ(templates.size(), MapData::All().size());
  for (const Ref<GameObject>& t : templates) {
    ASSERT_TRUE(t);
    const SplineComputer* spline = t->GetComponent<SplineComputer>();
    ASSERT_NE(spline, nullptr);
    const Final* final = t->GetComponentInChildren<Final>(true);
    ASSERT_NE(final, nullptr);
    // The finish has to lie before the end of the track, so that there is still road behind it.
    EXPECT_LT(spline->Project(final->transform().position()), spline->length());
    EXPECT_TRUE(final->camerapos && final->playerpos);
    EXPECT_FALSE(final->confetties.empty());
  }
  GameObject& map0 = *templates[0];
  // The first reward gate shows its slideshow on its holder; the second waits switched off.
  Transform* first = map0.transform().Find("GateRewardMoving2");
  ASSERT_NE(first, nullptr);
  // Children are fetched by index, not by name, so their order under the holder is part of the
  // layout: putting another child in front of the gate breaks this.
  GameObject& held = ChildAt(*first, Gate::kHeldGateChild).gameObject();
  const Gate* gate = held.GetComponent<Gate>();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->isReward);
  EXPECT_FALSE(gate->actualImages.empty());
  EXPECT_NE(held.GetComponent<Animator>(), nullptr);
  EXPECT_NE(ChildAt(*first, Gate::kSlideshowChild).gameObject().GetComponent<SpriteRenderer>(), nullptr);
  Transform* parent = map0.transform().Find("GateRewardMovingParent");
  ASSERT_NE(parent, nullptr);
  GameObject& second = ChildAt(*parent, Gate::kHeldGateChild).gameObject();
  EXPECT_FALSE(second.activeSelf());
  ASSERT_NE(second.GetComponent<Gate>(), nullptr);
  EXPECT_TRUE(second.GetComponent<Gate>()->isReward);
  EXPECT_NE(ChildAt(second.transform(), Gate::kSlideshowChild).gameObject().GetComponent<SpriteRenderer>(), nullptr);

  // Checks what each child needs according to its name. A kind that the map does not have is
  // passed over silently here; that every kind occurs is the concern of MapDataTest.
  for (Transform* c : map0.transform().children()) {
    GameObject& go = c->gameObject();
    if (go.name == "Gate") {
      EXPECT_NE(ChildAt(go.transform(), Gate::kLabelChild).gameObject().GetComponent<TextMesh>(), nullptr);
      // Positive for every gate of this name, so whether a gate adds or takes away cannot be read
      // from the sign of textPoint.
      EXPECT_GT(go.GetComponent<Gate>()->textPoint, 0);
    } else if (go.name == "Gem") {
      EXPECT_NE(ChildAt(go.transform(), Gem::kMeshChild).gameObject().GetComponent<MeshRenderer>(), nullptr);
    } else if (go.name == "TrapBtn") {
      const TrapBtn* b = go.GetComponent<TrapBtn>();
      ASSERT_TRUE(b->Trap);
      EXPECT_EQ(b->Trap->name, "Trap");
      EXPECT_EQ(b->Trap->transform().parent(), &map0.transform()) << "its own map's trap";
    } else if (go.name == "JumpPad") {
      EXPECT_TRUE(go.GetComponent<Animator>()->HasParameter("Jump"));
      // The jump trigger finds the pad's animator as its parent's.
      const Jump* jump = go.GetComponentInChildren<Jump>(true);
      ASSERT_NE(jump, nullptr);
      EXPECT_EQ(jump->transform().parent(), &go.transform());
    }
    // JumpPad is not in this list, as its Jump component sits on a child and not on the pad
    // itself.
    if (go.name == "Gate" || go.name == "Gem" || go.name == "Trap" || go.name == "TrapBtn" || go.name == "Finish") {
      const Collider* col = go.GetComponent<Collider>();
      ASSERT_NE(col, nullptr) << go.name;
      EXPECT_TRUE(col->isTrigger) << go.name;
    }
  }
}

TEST_F(GameSceneTest, SceneHasEveryObjectTheGameRefersTo) {
  SceneManager::LoadScene("GameScene");
  Frames(1);
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  // Everything below goes through these instances, so the test ends here if one of them is
  // missing.
  ASSERT_TRUE(gm && ui && CardManager::Instance() && Player::Instance());
  EXPECT_EQ(&gm->gameObject(), &ui->gameObject());
  EXPECT_EQ(gm->cardManager.get(), CardManager::Instance());
  EXPECT_EQ(CardManager::Instance()->cardDBs, Catalogue::Get().CardDBs());

  // Every UIManager field refers to an object named after it.
  const Json fields = TypeInfoOf<UIManager>().ToJson(ui);
  // The fields come out as JSON with each reference written as the name of its object. EngindUI
  // passes only if it refers to an object called "EngindUI"; an unset or crossed reference shows
  // as a mismatch, and a newly added field is covered without a change here.
  for (auto it = fields.begin(); it != fields.end(); ++it) EXPECT_EQ(*it, it.key()) << it.key();
  EXPECT_FALSE(ui->EngindUI->activeSelf());
  EXPECT_FALSE(ui->EndingUITwo->activeSelf());
  EXPECT_EQ(ui->EngindUI->transform().parent(), ui->canvas->transform().parent()) << "beside the canvas, not in it";

  // What the runner's parts carry where the game reads them.
  Transform& runner = gm->player->transform();
  GameObject& body = ChildAt(runner, Player::kBodyChild).gameObject();
  EXPECT_EQ(body.tag, "Player");
  ASSERT_NE(body.GetComponent<Rigidbody>(), nullptr);
  EXPECT_TRUE(body.GetComponent<Rigidbody>()->isKinematic);
  ASSERT_NE(body.GetComponent<Collider>(), nullptr);
  EXPECT_TRUE(body.GetComponent<Collider>()->isTrigger);
  Transform& holder = ChildAt(body.transform(), Player::kCardHolderChild);
  const RawImage* picture = ChildAt(holder, card_face::kPictureChild).gameObject().GetComponent<RawImage>();
  ASSERT_NE(picture, nullptr);
  // A fresh game starts with the first player line at its lowest level on the card.
  EXPECT_EQ(picture->texture, CardArt::Get().player[0][0]);
  EXPECT_NE(ChildAt(holder, card_face::kFrameChild).gameObject().GetComponent<RawImage>(), nullptr);
  Transform& flames = ChildAt(runner, Player::kFlameGroupChild);
  ASSERT_EQ(flames.childCount(), Player::kFlameCount);
  for (Transform* f : flames.children()) EXPECT_FALSE(f->gameObject().activeSelf());
  ASSERT_TRUE(gm->player->mainCamera);
  // The camera hangs somewhere below the runner and so travels along with it.
  EXPECT_EQ(&gm->player->mainCamera->transform().root(), &runner);
  EXPECT_EQ(Camera::main(), gm->player->mainCamera->GetComponent<Camera>());

  EXPECT_EQ(*Inspect::Label(Obj("StageText")), "Stage 1");
  ASSERT_TRUE(gm->CurrentMap);
  EXPECT_EQ(gm->CurrentMap->name, "Map0");
  Frames(1);  // the map's copy starts in the frame after it was made
  EXPECT_EQ(Camera::main()->backgroundColor, MapData::All()[0].look.sky) << "the map's own sky";
}

TEST_F(GameSceneTest, TheRunnerStridesWithItsPaceAndRaisesTheCardAtTheFinish) {
  SceneManager::LoadScene("GameScene");
  Frames(1);
  Player& p = *Player::Instance();
  RunnerPose* pose = p.GetComponent<RunnerPose>();
  ASSERT_NE(pose, nullptr);
  Transform& body = ChildAt(p.transform(), Player::kBodyChild);
  // Kept from before the run, to be compared exactly afterwards: the pose may move the limbs but
  // not the body.
  const Vector3 bodyAt = body.localPosition();
  p.StartTouch();
  Frames(60);
  EXPECT_GT(pose->pace(), 0.9f);
  // The legs swing against each other; the body with the trigger stays where the game put it.
  const Quaternion left = pose->leftLeg->localRotation(), right = pose->rightLeg->localRotation();
  EXPECT_GT(std::abs(glm::angle(left)), 0.05f);
  // glm::angle gives the size of a rotation without its direction, so swings of 0.4 forwards and
  // 0.4 backwards both read as 0.4. Equal angles together with unequal rotations, as the next
  // check asks, mean that the legs swing opposite ways.
  EXPECT_NEAR(glm::angle(left), glm::angle(right), 1e-3f);
  EXPECT_NE(left, right);
  EXPECT_EQ(body.localPosition(), bodyAt);
  const float phase = pose->phase();
  Frames(5);
  EXPECT_NE(pose->phase(), phase) << "the cycle goes on while running";

  p.IsStart = false;  // stopped: the limbs come to rest
  Frames(60);
  EXPECT_LT(pose->pace(), 0.01f);
  EXPECT_LT(std::abs(glm::angle(pose->leftLeg->localRotation())), 0.01f);

  Transform& holder = ChildAt(body, Player::kCardHolderChild);
  // The card glides to its place instead of jumping there, hence a small distance and not
  // equality.
  EXPECT_LT(glm::distance(holder.localPosition(), pose->cardHeld), 0.02f);
  // Sets the animator's flag directly, so the raised pose is tested without running to the finish.
  // One second has to be enough for the card to get there.
  p.anim->SetBool("Final", true);
  Frames(60);
  EXPECT_LT(glm::distance(holder.localPosition(), pose->cardRaised), 0.02f) << "held up high at the finish";
}

// Levels count from 0 and the stars are those of the level to come, so level 0 points to two
// stars. A negative balance is written as a debt without its sign: -5 gives "DEBT 5". Zero is no
// debt, level 2 shows only its surplus, and level 3 ignores the gems.
TEST(RunHudTest, TheBalanceReadsAsProgressToTheNextLevel) {
  struct Case {
    int level, gems;
    const char* text;
  };
  for (const Case& c :
       {Case{0, 12, "12 / 20 \u2192 \u2605\u2605"}, Case{0, -5, "DEBT 5 \u2192 \u2605\u2605"},
        Case{1, -240, "DEBT 240 \u2192 \u2605\u2605\u2605"}, Case{1, 0, "0 / 20 \u2192 \u2605\u2605\u2605"},
        Case{2, 7, "\u2605\u2605\u2605 +7"}, Case{3, 40, "EPIC"}})
    EXPECT_EQ(RunHud::BalanceText(c.level, c.gems), c.text) << c.level << " " << c.gems;
  EXPECT_EQ(RunHud::BalanceColor(0, -1), RunHud::kDebtColor) << "a debt shows red";
  EXPECT_EQ(RunHud::BalanceColor(0, 0), (Color{1, 1, 1, 1}));
}

TEST_F(GameSceneTest, TheRunHudFollowsTheRunAndGoesAtTheFinish) {
  SceneManager::LoadScene("GameScene");
  Frames(1);
  GameManager& gm = *GameManager::Instance();
  Player::Instance()->StartTouch();
  Frames(120);
  // Overwrites whatever the runner picked up in the first two seconds, so the label can be
  // foretold.
  gm.gemCount = 12;
  Frames(1);
  EXPECT_EQ(*Inspect::Label(Obj("Balance")), "12 / 20 \u2192 \u2605\u2605");
  const Image* fill = Obj("Fill").GetComponent<Image>();
  // About two seconds of a run of 20 to 30 come to roughly 0.07 to 0.1. The upper bound also tells
  // the bar from the gem balance, which at 12 of 20 would be 0.6.
  EXPECT_GT(fill->fillAmount, 0.05f);
  EXPECT_LT(fill->fillAmount, 0.5f);
  EXPECT_TRUE(Obj("RunHud").activeSelf());
  UIManager::Instance()->HideStageButtons();
  EXPECT_FALSE(Obj("RunHud").activeSelf());
}

TEST_F(GameSceneTest, FirstTouchOnTheTrackStartsTheRunnerAndButtonsAreNotTheTrack) {
  SceneManager::LoadScene("GameScene");
  Frames(1);
  Player& p = *Player::Instance();
  // Cleared by hand, so that only the touch can be what sets it again.
  p.IsStart = false;
  Input::PointerDown(0, {360, 400});
  Frames(1);
  EXPECT_TRUE(p.isStartTouched);
  EXPECT_TRUE(p.IsStart);
  Input::PointerUp(0, {360, 400});
  Frames(1);
  // Stops the runner again without clearing isStartTouched, which is what the second press is
  // tested against.
  p.IsStart = false;
  Input::PointerDown(0, {360, 400});
  Frames(1);
  EXPECT_FALSE(p.IsStart) << "only the first touch";
}

TEST_F(GameSceneTest, TradeButtonOpensTheTradingTable) {
  // Saved before the scene is loaded; the same number is expected in the trade scene at the end,
  // so it has to survive the change of scene.
  Services::save().SaveInt("StageNum", 4);
  SceneManager::LoadScene("GameScene");
  Frames(1);
  ASSERT_TRUE(Obj("TradeButton").activeInHierarchy());
  // The press is aimed at the middle of the button as it is laid out now, so moving the button
  // does not break the test.
  const Rect r = ScreenRectOf(Obj("TradeButton"));
  const Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
  Input::PointerDown(0, c);
  Input::PointerUp(0, c);
  // Press and release are both queued before the first of these frames; the rest give the scene
  // change time to happen.
  Frames(3);
  ASSERT_EQ(SceneManager::GetActiveScene().name, "TradeScene");
  ASSERT_NE(TradeManager::Instance(), nullptr);
  EXPECT_EQ(TradeManager::Instance()->StageNum, 4);
  EXPECT_TRUE(TradeManager::Instance()->isPlayingAnim);  // the rival opens the trade
}

}  // namespace
}  // namespace cr::test
