#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Probe.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiFixture.h"

namespace cr::test {
namespace {

// A canvas at the reference size (canvas units are pixels) with a list's view: "View" (a mask,
// 400 x 200 centred on 360, 640, so x 160..560, y 540..740) holding "Row", wider than the view.
struct RectMask2DTest : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    canvas = &GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    view = &MakeElement(*canvas, "View", {360, 640}, {400, 200});
    view->AddComponent<Image>();
    mask = &view->AddComponent<RectMask2D>();
    row = &MakeElement(*view, "Row", {200, 100}, {1000, 200});
  }
  GameObject& Button(GameObject& parent, const std::string& name, Vector2 centre, Vector2 size) {
    GameObject& go = MakeElement(parent, name, centre, size);
    go.AddComponent<Image>();
    go.AddComponent<cr::Button>().onClick.AddListener([this, name] { clicks.push_back(name); });
    return go;
  }
  static void Tap(Vector2 p) {
    Input::PointerDown(0, p);
    Frames(1);
    Input::PointerUp(0, p);
    Frames(2);
  }
  static const UiDrawItem* Item(const std::vector<UiDrawItem>& list, const std::string& name) {
    for (const UiDrawItem& item : list)
      if (item.graphic->gameObject().name == name) return &item;
    return nullptr;
  }

  GameObject* canvas = nullptr;
  GameObject* view = nullptr;
  GameObject* row = nullptr;
  RectMask2D* mask = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(RectMask2DTest, DrawListCarriesTheOverlapOfTheMasksAbove) {
  MakeElement(*row, "Card", {500, 100}, {150, 150}).AddComponent<Image>();
  // A second mask inside the first, over its right half and beyond: x 360..760, y 590..690.
  GameObject& inner = MakeElement(*view, "Inner", {400, 100}, {400, 100});
  inner.AddComponent<RectMask2D>();
  MakeElement(inner, "Deep", {0, 0}, {50, 50}).AddComponent<Image>();
  // A mask out of the view altogether: nothing under it can show.
  GameObject& away = MakeElement(*view, "Away", {-300, 100}, {100, 100});
  away.AddComponent<RectMask2D>();
  MakeElement(away, "Lost", {0, 0}, {50, 50}).AddComponent<Image>();
  MakeElement(*canvas, "Outside", {100, 100}, {50, 50}).AddComponent<Image>();
  Frames(1);

  std::vector<UiDrawItem> list = UiDrawList();
  ASSERT_NE(Item(list, "View"), nullptr);
  EXPECT_FALSE(Item(list, "View")->clipped) << "a mask leaves its own graphic alone";
  EXPECT_FALSE(Item(list, "Outside")->clipped);
  ASSERT_NE(Item(list, "Card"), nullptr);
  EXPECT_TRUE(Item(list, "Card")->clipped);
  EXPECT_EQ(Item(list, "Card")->clip, (Rect{160, 540, 400, 200}));
  ASSERT_NE(Item(list, "Deep"), nullptr);
  EXPECT_EQ(Item(list, "Deep")->clip, (Rect{360, 590, 200, 100}));
  EXPECT_EQ(Item(list, "Lost"), nullptr);
  bool clipped = false;
  EXPECT_EQ(RectMask2D::ClipOf(*Engine::Get().Find("Deep"), clipped), (Rect{360, 590, 200, 100}));
  EXPECT_TRUE(clipped);

  // A switched-off mask clips nothing; the inner one still does.
  mask->SetEnabled(false);
  list = UiDrawList();
  EXPECT_FALSE(Item(list, "Card")->clipped);
  EXPECT_EQ(Item(list, "Deep")->clip, (Rect{360, 590, 400, 100}));
  EXPECT_NE(Item(list, "Lost"), nullptr);
}

TEST_F(RectMask2DTest, PressOutsideTheMaskMissesItsChildrenAndReachesWhatIsBelow) {
  // Under the view, on a canvas drawn before it, the whole screen: what a press outside the view
  // should reach.
  GameObject& low = GameObject::Create("Low");
  low.AddComponent<Canvas>().sortingOrder = -1;
  low.AddComponent<RectTransform>();
  Button(low, "Back", {360, 640}, {720, 1280});
  view->GetComponent<Image>()->raycastTarget = false;
  // A card half in the view (x 500..700): pressing its hidden half must not press it.
  Button(*row, "Card", {740, 100}, {200, 150});
  // A nested mask: x 160..360 of the view, holding a button that overflows it to the right.
  GameObject& inner = MakeElement(*view, "Inner", {100, 100}, {200, 200});
  inner.AddComponent<RectMask2D>();
  Button(inner, "Deep", {200, 100}, {200, 100});
  Frames(1);

  Tap({530, 640});  // the card, in the view
  Tap({650, 640});  // the card, past the view's right edge
  Tap({300, 640});  // the deep button, inside both masks
  Tap({400, 640});  // the deep button, inside the view but past the inner mask
  EXPECT_EQ(clicks, (std::vector<std::string>{"Card", "Back", "Deep", "Back"}));
  EXPECT_EQ(EventSystem::RaycastAll({650, 640}).size(), 1u);

  // Without the mask the hidden half is the card's again.
  mask->SetEnabled(false);
  clicks.clear();
  Tap({650, 640});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Card"}));
}

}  // namespace
}  // namespace cr::test
