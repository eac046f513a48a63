// The game as a player sees it. Every screen of both scenes at the reference size and at a phone's
// aspect: no shown button or text runs off the screen or past the view (mask) it is shown in, the
// offline notice (the strip along the bottom) covers none of them, and each button that plays an ad
// says so with its AD tag. The card the runner carries reads the right way round from the camera,
// on the road and at the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "content/Catalogue.h"
#include "content/GameScene.h"
#include "content/TradeAnswers.h"
#include "content/TradeScene.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/SaveKeys.h"
#include "game/runner/Player.h"
#include "game/trade/TradeManager.h"
#include "services/Services.h"
#include "tests/content/ScreenAtSize.h"

namespace cr {
namespace {

struct ScreenSizeCase {
  int width, height;
};

struct ScreensOnAPhoneTest : ::testing::TestWithParam<ScreenSizeCase>, test::ScreenAtSize {
  void SetUp() override {
    Open(GetParam().width, GetParam().height);  // a stage with every button: album, epic, trade, card pack
    Save(Services::save(), kIsTradeUI, 1);
  }
  void TearDown() override { Close(); }

  static bool Inside(const GameObject& go, const GameObject& root) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
      if (&t->gameObject() == &root) return true;
    return false;
  }
  static bool Within(const Rect& r, const Rect& view) {
    return r.x >= view.x - 0.5f && r.y >= view.y - 0.5f && r.x + r.width <= view.x + view.width + 0.5f &&
           r.y + r.height <= view.y + view.height + 0.5f;
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
  }

  // With `screen` up and the offline notice shown: what of the shown buttons and texts is cut by
  // the screen's edge or by the view it is shown in, or lies under the notice.
  static std::vector<std::string> Problems(const std::string& screen) {
    GameObject& alert = Find("connectionAlert");
    alert.SetActive(true);
    Frame();
    const Rect strip = ScreenRectOf(Find("connectionAlert/Box"));
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    std::vector<std::string> found;
    for (GameObject* go : Engine::Get().AllObjects(false)) {
      if (!go->GetComponent<RectTransform>() || Inside(*go, alert)) continue;
      const bool button = go->GetComponent<Button>() != nullptr;
      const Text* text = go->GetComponent<Text>();
      if (!button && !(text && !text->text.empty())) continue;
      const Rect r = ScreenRectOf(*go);
      if (r.x < -0.5f || r.y < -0.5f || r.x + r.width > w + 0.5f || r.y + r.height > h + 0.5f)
        found.push_back(fmt::format("{}: {} is cut by the screen's edge", screen, PathOf(*go)));
      bool clipped = false;
      const Rect view = RectMask2D::ClipOf(*go, clipped);
      if (clipped && !Within(r, view))
        found.push_back(fmt::format("{}: {} is cut by the view it is shown in", screen, PathOf(*go)));
      if (Overlap(r, strip)) found.push_back(fmt::format("{}: {} lies under the offline notice", screen, PathOf(*go)));
    }
    alert.SetActive(false);
    return found;
  }
};

TEST_P(ScreensOnAPhoneTest, NoScreenIsCutOrCoveredByTheOfflineNotice) {
  SceneManager::LoadScene("GameScene");
  Frame();
  std::vector<std::string> problems = Problems("the stage");
  // The screens that open over the stage, one at a time.
  for (const char* screen : {"ReviewPanel", "SettingsPanel", "PausePanel", "CollectionTest", "Collection", "ShowThree",
                             "EpicGallery", "EngindUI", "EndingUITwo", "CardPackPanel", "GachaCanvas", "RewardPanel"}) {
    GameObject& go = Find(screen);
    go.SetActive(true);
    Frame();
    for (std::string& p : Problems(screen)) problems.push_back(std::move(p));
    go.SetActive(false);
    Frame();
  }
  SceneManager::LoadScene("TradeScene");
  Frame();
  for (std::string& p : Problems("the trade")) problems.push_back(std::move(p));
  for (const char* screen : {"TradingEndingUI", "tradeEndingUI"}) {
    GameObject& go = Find(screen);
    go.SetActive(true);
    Frame();
    for (std::string& p : Problems(screen)) problems.push_back(std::move(p));
    go.SetActive(false);
  }
  EXPECT_TRUE(problems.empty()) << fmt::format("{}", fmt::join(problems, "\n"));
}

// A press that plays an ad says so before it is pressed.
TEST_P(ScreensOnAPhoneTest, EveryButtonThatPlaysAnAdCarriesTheAdTag) {
  SceneManager::LoadScene("GameScene");
  Frame();
  for (const char* button : {"CardPackButton", "EngindUI/RequestEpicCard", "EngindUI/restart",
                             "EndingUITwo/RequestEpicCard", "EndingUITwo/restart", "GetBtn",
                             "CollectionTest/Slot3/Reward", "EpicGallery/Epic1/Reward", "RewardPanel/GetReward"})
    EXPECT_NE(Engine::Get().FindIncludingInactive(std::string(button) + "/AdBadge"), nullptr) << button;
  SceneManager::LoadScene("TradeScene");
  Frame();
  EXPECT_NE(Engine::Get().FindIncludingInactive("TradingScam/AdBadge"), nullptr);
}

// The answers look pressable only when a press counts: dimmed while the rival opens the trade,
// lit once its turn is over.
TEST_P(ScreensOnAPhoneTest, TheAnswersAreDimmedWhileTheTradeIsLocked) {
  SceneManager::LoadScene("TradeScene");
  Frame();
  TradeManager& tm = *Find("TradeManager").GetComponent<TradeManager>();
  ASSERT_TRUE(tm.isPlayingAnim) << "the rival opens the trade";
  const std::pair<const char*, Color> kLit[] = {{"PlayerButtons/Deny", {0.86f, 0.22f, 0.2f, 1}},
                                                {"PlayerButtons/Nego", {0.96f, 0.66f, 0.12f, 1}},
                                                {"PlayerButtons/Deal", {0.18f, 0.72f, 0.32f, 1}}};
  for (const auto& [path, lit] : kLit) {
    EXPECT_EQ(Find(path).GetComponent<Image>()->color, TradeAnswers::Dimmed(lit)) << path;
    EXPECT_EQ(Find(path).GetComponentInChildren<Text>(true)->color, TradeAnswers::kCaptionDimmed) << path;
  }
  tm.isPlayingAnim = false;
  Frame();
  for (const auto& [path, lit] : kLit) {
    EXPECT_EQ(Find(path).GetComponent<Image>()->color, lit) << path;
    EXPECT_EQ(Find(path).GetComponentInChildren<Text>(true)->color, TradeAnswers::kCaptionLit) << path;
  }
}

// A full hand (five of every card at every level): in each tier's list every card lies whole inside
// the list's view, and the strip of it that the next card leaves in view takes its press.
TEST_P(ScreensOnAPhoneTest, EveryCardOfAFullHandShowsInItsListAndTakesItsPress) {
  const Catalogue& catalogue = Catalogue::Get();
  auto records = [](const std::vector<CatalogueLine>& lines, bool player) {
    nlohmann::json out = nlohmann::json::array();
    for (const CatalogueLine& line : lines) {
      nlohmann::json r{{"currentCardAmount", {5, 5, 5, 5}}, {"currentCardPower", line.power}};
      if (player) r["currentCardLevel"] = 0;
      out.push_back(r);
    }
    return out;
  };
  Save(Services::save(), kCardDB, records(catalogue.playerLines, true));
  Save(Services::save(), kOpponentCardDB, records(catalogue.specialLines, false));
  SceneManager::LoadScene("TradeScene");
  Frame();
  const std::size_t lines = catalogue.playerLines.size() + catalogue.specialLines.size();
  const char* kLists[] = {"OneStarScroll", "TwoStarScroll", "ThreeStarScroll", "EpicScroll"};
  for (const char* shown : kLists) {
    for (const char* list : kLists) Find(list).SetActive(std::string(list) == shown);
    Frame();
    const std::vector<Transform*>& cards = Find(std::string(shown) + "/Contents").transform().children();
    ASSERT_EQ(cards.size(), lines) << shown;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const GameObject& card = cards[i]->gameObject();
      const Rect r = ScreenRectOf(card);
      bool clipped = false;
      const Rect view = RectMask2D::ClipOf(card, clipped);
      EXPECT_TRUE(clipped) << PathOf(card);
      EXPECT_TRUE(Within(r, view)) << PathOf(card) << " is cut by its list";
      const float stripEnd = i + 1 < cards.size() ? ScreenRectOf(cards[i + 1]->gameObject()).x : r.x + r.width;
      const Vector2 press{(r.x + stripEnd) / 2, r.y + r.height / 2};
      const std::vector<Graphic*> hits = EventSystem::RaycastAll(press);
      ASSERT_FALSE(hits.empty()) << PathOf(card);
      EXPECT_TRUE(Inside(hits.front()->gameObject(), card))
          << PathOf(card) << ": its strip is pressed on " << PathOf(hits.front()->gameObject());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensOnAPhoneTest,
                         ::testing::Values(ScreenSizeCase{720, 1280}, ScreenSizeCase{390, 844},
                                           ScreenSizeCase{1170, 2532}, ScreenSizeCase{1280, 800}),
                         [](const testing::TestParamInfo<ScreenSizeCase>& size) {
                           return fmt::format("{}x{}", size.param.width, size.param.height);
                         });

// A world card reads correctly from its -Z side; the camera has to be there, or the picture and the
// name show mirrored ("AIRA" read as its mirror image).
TEST(RunnerCardTest, TheCarriedCardReadsTheRightWayRoundOnTheRoadAndAtTheFinish) {
  test::ScreenAtSize::Open(720, 1280, 0);
  SceneManager::LoadScene("GameScene");
  const auto frames = [](int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0 / 60);
  };
  frames(1);
  Player& player = *Player::Instance();
  const Transform& card = ChildAt(ChildAt(player.transform(), Player::kBodyChild), Player::kCardHolderChild);
  const auto readable = [&card] {
    const Vector3 toCamera = Camera::main()->transform().position() - card.position();
    return glm::dot(card.rotation() * math::kForward, toCamera) < 0;
  };
  player.StartTouch();
  frames(120);
  EXPECT_TRUE(player.IsStart);
  EXPECT_TRUE(readable()) << "on the road";
  for (int i = 0; i < 60 * 60 && player.IsStart; ++i) frames(1);
  ASSERT_FALSE(player.IsStart) << "the runner never reached the finish";
  for (int i = 0; i < 4 * 60; ++i) {
    frames(1);
    ASSERT_TRUE(readable()) << "at the finish, " << i << " frames after it";
  }
  test::ScreenAtSize::Close();
}

}  // namespace
}  // namespace cr
