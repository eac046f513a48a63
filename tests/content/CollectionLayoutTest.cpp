// The collection screens use the height a screen gives them. They were drawn for 720 x 1280; a
// phone's canvas is as wide and taller. The album, the line album and the epic gallery then show
// no wide empty band: their cards are as wide as their columns allow or tall enough to fill the
// height between what stands above the grid and what stands below it, they keep their shape, and
// they cover nothing else of the screen. The line viewer's levels, the full-size card and the pack
// panels' pack grow too where there is room. On the reference screen the album is laid out as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/CardFit.h"
#include "content/GameScene.h"
#include "content/GridFill.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/SaveKeys.h"
#include "services/Services.h"
#include "tests/content/ScreenAtSize.h"

namespace cr {
namespace {

struct LayoutScreenSize {
  int width, height;
};

struct CollectionLayoutTest : ::testing::TestWithParam<LayoutScreenSize>, test::ScreenAtSize {
  void SetUp() override {
    Open(GetParam().width, GetParam().height);
    SceneManager::LoadScene("GameScene");
    Frame();
  }
  void TearDown() override { Close(); }

  static bool Within(const GameObject& go, const GameObject& root) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
      if (&t->gameObject() == &root) return true;
    return false;
  }
  static bool Overlapping(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
  }
  // The cards of a grid: the part of each cell that grows with it.
  static std::vector<const CardFit*> CardsOf(const GameObject& grid) {
    std::vector<const CardFit*> cards;
    for (const Transform* cell : grid.transform().children())
      for (const Transform* part : cell->children())
        if (const CardFit* card = part->gameObject().GetComponent<CardFit>()) cards.push_back(card);
    return cards;
  }
};

struct GridOnScreen {
  const char* screen;
  const char* grid;
  const char* above;  // the lowest thing over the grid
  const char* below;  // the highest thing under it; none: the banner's strip
};

TEST_P(CollectionLayoutTest, EachGridFillsItsHeightOrItsColumnsAndCoversNothing) {
  const GridOnScreen kGrids[] = {
      {"CollectionTest", "CollectionTest/btns", "CollectionTest/stageText1", "CollectionTest/PrePage"},
      {"Collection", "Collection/Slots", "Collection/Subtitle", "Collection/PrePage"},
      {"EpicGallery", "EpicGallery/Epics", "EpicGallery/Subtitle", nullptr}};
  const float unit = Canvas::ScaleFor();
  for (const GridOnScreen& g : kGrids) {
    SCOPED_TRACE(g.screen);
    GameObject& screen = Find(g.screen);
    screen.SetActive(true);
    Frame();
    const GameObject& grid = Find(g.grid);
    const std::vector<const CardFit*> cards = CardsOf(grid);
    ASSERT_FALSE(cards.empty());
    const float top = ScreenRectOf(Find(g.above)).y;
    const float bottom = g.below ? ScreenRectOf(Find(g.below)).y + ScreenRectOf(Find(g.below)).height : 100 * unit;

    // What else of the screen a player reads or presses.
    std::vector<std::pair<std::string, Rect>> others;
    for (GameObject* go : Engine::Get().AllObjects(false)) {
      if (!Within(*go, screen) || Within(*go, grid)) continue;
      const Text* text = go->GetComponent<Text>();
      if (go->GetComponent<Button>() || (text && !text->text.empty())) others.emplace_back(go->name, ScreenRectOf(*go));
    }

    float lowest = 1e9f, highest = -1e9f;
    std::vector<Rect> seen;
    for (const CardFit* card : cards) {
      const Rect r = ScreenRectOf(card->gameObject());
      const std::string name = card->transform().parent()->gameObject().name;
      EXPECT_NEAR(r.width / r.height, card->size.x / card->size.y, 0.005f) << name << " keeps its shape";
      EXPECT_GE(r.y, bottom - 0.5f) << name;
      EXPECT_LE(r.y + r.height, top + 0.5f) << name;
      for (const auto& [other, o] : others) EXPECT_FALSE(Overlapping(r, o)) << name << " covers " << other;
      for (const Rect& s : seen) EXPECT_FALSE(Overlapping(r, s)) << name << " covers another card";
      seen.push_back(r);
      lowest = std::min(lowest, r.y);
      highest = std::max(highest, r.y + r.height);
    }
    // No wide empty band: the cards are as wide as their cells allow, or their rows fill the height.
    const float cellWidth = LocalSizeOf(cards.front()->transform().parent()->gameObject()).x * unit;
    const float cardWidth = ScreenRectOf(cards.front()->gameObject()).width;
    EXPECT_TRUE(cardWidth >= 0.9f * cellWidth || highest - lowest >= 0.8f * (top - bottom))
        << fmt::format("cards {:.0f} wide in {:.0f}; rows {:.0f} high of {:.0f}", cardWidth, cellWidth,
                       highest - lowest, top - bottom);
    screen.SetActive(false);
    Frame();
  }
}

// The line viewer's three levels: a row as drawn, or two above one where the screen is tall enough
// for clearly larger cards; either way under the stage label, clear of the get button, the hint and
// each other, and a finger's width over the banner.
TEST_P(CollectionLayoutTest, TheViewersLevelsUseTheHeightAndCoverNothing) {
  GameObject& viewer = Find("ShowThree");
  viewer.SetActive(true);
  Find("GetBtn").SetActive(true);
  Frame();
  const float unit = Canvas::ScaleFor();
  const Rect label = ScreenRectOf(Find("ShowThree/Text"));
  const Rect get = ScreenRectOf(Find("GetBtn"));
  const Rect hint = ScreenRectOf(Find("ShowThree/Hint"));
  std::vector<Rect> levels;
  for (int l = 0; l < 3; ++l) {
    const Rect r = ScreenRectOf(Find("ShowThree/Level" + std::to_string(l)));
    EXPECT_NEAR(r.width / r.height, 2.0f / 3, 0.005f) << l;
    EXPECT_LE(r.y + r.height, label.y) << l << " under the stage label";
    for (const Rect& other : {get, hint}) EXPECT_FALSE(Overlapping(r, other)) << l;
    for (const Rect& other : levels) EXPECT_FALSE(Overlapping(r, other)) << l;
    levels.push_back(r);
  }
  EXPECT_GE(std::min(get.y, hint.y), 100 * unit + 24 * unit) << "clear of the banner";
  const float extra = Canvas::SizeFor().y - Canvas::kReferenceHeight;
  if (extra < 100) {
    EXPECT_EQ(levels[0].y, levels[2].y) << "in a row as drawn";
    EXPECT_NEAR(levels[0].width / unit, 210, 0.01f);
  } else {
    EXPECT_GE(levels[0].width / unit, 1.2f * 210) << "two above one, clearly larger";
  }
  viewer.SetActive(false);
}

// The full-size view shows the card as large as the screen has room for, clear of its Back button.
TEST_P(CollectionLayoutTest, AFullSizeCardGrowsWithTheScreenAndStaysClearOfBack) {
  Find("CollectionTest").SetActive(true);
  Find("CollectionTest/ShowCurrentCard").SetActive(true);
  Frame();
  const Rect picture = ScreenRectOf(Find("CollectionTest/ShowCurrentCard/img"));
  const Rect back = ScreenRectOf(Find("CollectionTest/ShowCurrentCard/Back"));
  const float extra = Canvas::SizeFor().y - Canvas::kReferenceHeight;
  const float unit = Canvas::ScaleFor();
  EXPECT_NEAR(picture.height / unit, std::min(720 + extra, 900.0f), 0.5f);
  EXPECT_GT(picture.y, back.y + back.height);
  EXPECT_LE(picture.width, static_cast<float>(Screen::width));
}

// The pack panels: the pack picture grows with a taller screen and meets none of the texts and
// buttons around it.
TEST_P(CollectionLayoutTest, ThePackPanelsPictureGrowsAndMeetsNothingAroundIt) {
  const float unit = Canvas::ScaleFor();
  const float extra = Canvas::SizeFor().y - Canvas::kReferenceHeight;
  const std::pair<const char*, float> kPanels[] = {{"CardPackPanel", 336}, {"RewardPanel", 364}};  // the packs as drawn
  for (const auto& [panel, drawn] : kPanels) {
    SCOPED_TRACE(panel);
    GameObject& screen = Find(panel);
    screen.SetActive(true);
    for (const char* shown : {"CardPackPanel/NextBtn", "RewardPanel/NothanksBtn"}) Find(shown).SetActive(true);
    Frame();
    const GameObject& pack = Find(std::string(panel) + "/Pack");
    const Rect r = ScreenRectOf(pack);
    if (extra > 100)
      EXPECT_GT(r.height / unit, 1.2f * drawn) << "grows with the room";
    else
      EXPECT_NEAR(r.height / unit, drawn, 0.5f) << "as drawn";
    for (GameObject* go : Engine::Get().AllObjects(false)) {
      const Text* text = go->GetComponent<Text>();
      if (!Within(*go, screen) || !(go->GetComponent<Button>() || (text && !text->text.empty()))) continue;
      EXPECT_FALSE(Overlapping(r, ScreenRectOf(*go))) << go->name;
    }
    screen.SetActive(false);
    Frame();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CollectionLayoutTest,
                         ::testing::Values(LayoutScreenSize{720, 1280}, LayoutScreenSize{390, 844},
                                           LayoutScreenSize{1170, 2532}, LayoutScreenSize{1280, 800},
                                           LayoutScreenSize{360, 900}),
                         [](const testing::TestParamInfo<LayoutScreenSize>& size) {
                           return fmt::format("{}x{}", size.param.width, size.param.height);
                         });

// On the reference screen the album is as it was drawn; turned to a phone's shape while it is up, it
// lays itself out again, and back.
TEST(CollectionRelayoutTest, TheAlbumIsAsDrawnOnTheReferenceScreenAndFollowsAResize) {
  test::ScreenAtSize::Open(720, 1280, 0);
  SceneManager::LoadScene("GameScene");
  Engine::Get().Frame(1.0 / 60);
  Engine::Get().FindIncludingInactive("CollectionTest")->SetActive(true);
  Engine::Get().Frame(1.0 / 60);
  const auto card = [](int slot) {
    return ScreenRectOf(*Engine::Get().FindIncludingInactive("CollectionTest/Slot" + std::to_string(slot) + "/Frame"));
  };
  EXPECT_EQ(card(0), (Rect{62, 1280 - 212 - 3 - 192, 132, 192})) << "the top left card, as drawn";
  EXPECT_EQ(card(11).y, 258 + 3) << "the bottom row, as drawn";

  Screen::width = 390;
  Screen::height = 844;
  Engine::Get().Frame(1.0 / 60);
  const float unit = Canvas::ScaleFor();
  const float extra = Canvas::SizeFor().y - Canvas::kReferenceHeight;
  EXPECT_NEAR(card(0).height / unit, 192 + extra / 4, 0.01f) << "four rows share the extra height";
  EXPECT_NEAR(card(11).y / unit, 258 + 3, 0.01f);

  Screen::width = 720;
  Screen::height = 1280;
  Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(card(0), (Rect{62, 1280 - 212 - 3 - 192, 132, 192}));
  test::ScreenAtSize::Close();
}

// How the rows share a grid's height: cells fill it; what the cards cannot take becomes equal gaps.
TEST(GridFillTest, RowsShareTheHeightAndWhatTheCardsCannotTakeBecomesEvenGaps) {
  struct Case {
    float height;
    int rows;
    float gap, unused;
    GridFill::Rows expected;
  };
  const Case kCases[] = {
      {810, 4, 6, 0, {198, 6}},      // the album as drawn
      {1088, 4, 6, 0, {267.5f, 6}},  // on a phone
      {842, 2, 10, 46, {370, 10 + 46 * 2.0f / 3}},
      {100, 1, 0, 0.2f, {100, 0}},  // too little to share out
      {50, 3, 40, 0, {1, 40}},      // rows that do not fit keep a cell of some size
      {400, 2, 0, 500, {1, 199 * 2.0f / 3}},
  };
  for (const Case& c : kCases) {
    const GridFill::Rows r = GridFill::Share(c.height, c.rows, c.gap, c.unused);
    EXPECT_NEAR(r.cellHeight, c.expected.cellHeight, 0.01f) << c.height << " in " << c.rows;
    EXPECT_NEAR(r.spacing, c.expected.spacing, 0.01f) << c.height << " in " << c.rows;
  }
}

TEST(CardFitTest, ACardGrowsByItsParentsExtraHeightKeepingItsShapeUpToItsWidest) {
  struct Case {
    Vector2 parent;
    Vector2 expected;
  };
  // A 132 x 192 card drawn in a 226 x 198 cell, never wider than 200.
  const Case kCases[] = {
      {{226, 198}, {132, 192}},                       // as drawn
      {{226, 267.5f}, {132 * 261.5f / 192, 261.5f}},  // taller: by as much as the cell
      {{226, 400}, {200, 200 * 192.0f / 132}},        // at its widest
      {{226, 150}, {132 * 144.0f / 192, 144}},        // shorter: it shrinks with it
      {{226, 0}, {132 / 4.0f, 48}},                   // never to nothing
  };
  for (const Case& c : kCases) {
    const Vector2 s = CardFit::SizeFor({132, 192}, {226, 198}, 200, c.parent);
    EXPECT_NEAR(s.x, c.expected.x, 0.01f) << c.parent.y;
    EXPECT_NEAR(s.y, c.expected.y, 0.01f) << c.parent.y;
  }
}

}  // namespace
}  // namespace cr
