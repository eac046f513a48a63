#include <functional>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/Probe.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Inspect.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiFixture.h"

namespace cr::test {
namespace {

// `clicks` is not cleared between taps, so a comparison lists the clicks since the test began, in
// order. The buttons' listeners hold `this` and write into the fixture object.
struct UiTest : EngineTest {
  // The expected numbers rest on the canvas's default reference of 720 x 1280: on a screen of that
  // size one canvas unit is one pixel. Canvases left at the default order tie, and then their
  // place in the hierarchy decides.
  static GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<Canvas>().sortingOrder = sortingOrder;
    go.AddComponent<RectTransform>();
    return go;
  }
  // An image with a button that counts its clicks into `clicks[name]`.
  GameObject& MakeButton(GameObject& parent, const std::string& name, Vector2 centre, Vector2 size = {200, 100}) {
    // `centre` counts from the parent's lower-left corner, so a button nested in another element
    // takes coordinates local to that element, not to the canvas.
    GameObject& go = MakeElement(parent, name, centre, size);
    go.AddComponent<Image>();
    // The name is captured by copy because callers pass literals: the temporary string behind the
    // reference is gone by the time a click arrives.
    go.AddComponent<Button>().onClick.AddListener([this, name] { clicks.push_back(name); });
    return go;
  }
  // Input only hears of the press here; the frame that follows lets the event system act on it, so
  // callers can check the pressed state straight after.
  static void Down(Vector2 p, int id = 0) {
    Input::PointerDown(id, p);
    Frames(1);
  }
  static void MoveTo(Vector2 p, int id = 0) {
    Input::PointerMove(id, p);
    Frames(1);
  }
  static void Up(Vector2 p, int id = 0) {
    Input::PointerUp(id, p);
    Frames(2);
  }
  static void Tap(Vector2 p) {
    Down(p);
    Up(p);
  }
  std::vector<std::string> clicks;
};

TEST_F(UiTest, ScreenRectFollowsAnchorsPivotOffsetsAndScale) {
  struct Case {
    const char* what;
    int screenW, screenH;
    std::function<void(RectTransform& parent, RectTransform& rt)> setup;
    Rect expected;
  };
  const Case cases[] = {
      {"centred, reference screen",
       720,
       1280,
       [](RectTransform&, RectTransform& rt) {
         // The canvas centre is (360, 640), so the element's centre lands on (370, 660); taking
         // off half the size gives the lower-left corner (320, 635).
         rt.sizeDelta = {100, 50};
         rt.SetAnchoredPosition({10, 20});
       },
       {320, 635, 100, 50}},
      {"centred, half-size screen scales to pixels",
       360,
       640,
       [](RectTransform&, RectTransform& rt) {
         // The same element as above on half the pixels: a canvas unit is now 0.5 pixel, so all
         // four numbers halve, position as well as size.
         rt.sizeDelta = {100, 50};
         rt.SetAnchoredPosition({10, 20});
       },
       {160, 317.5f, 50, 25}},
      {"stretched with offsets",
       720,
       1280,
       [](RectTransform&, RectTransform& rt) {
         rt.anchorMin = {0, 0};
         rt.anchorMax = {1, 1};
         // Each offset counts from its own anchor corner, so a negative maximum pulls inwards: the
         // right edge is 720 - 30 = 690 and the top 1280 - 40 = 1240, which leaves 680 x 1220.
         rt.SetOffsetMin({10, 20});
         rt.SetOffsetMax({-30, -40});
       },
       {10, 20, 680, 1220}},
      {"stretched on a wider screen: the canvas grows sideways",
       1440,
       1280,
       [](RectTransform&, RectTransform& rt) { rt.Stretch(); },
       {0, 0, 1440, 1280}},
      {"pinned to the top-right corner",
       720,
       1280,
       [](RectTransform&, RectTransform& rt) {
         // With the pivot in the top-right corner too, the position places that corner at (700,
         // 1260), and the element reaches 200 left and 100 down from there.
         rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
         rt.sizeDelta = {200, 100};
         rt.SetAnchoredPosition({-20, -20});
       },
       {500, 1160, 200, 100}},
      {"child of a scaled parent, at its lower-left corner",
       720,
       1280,
       [](RectTransform& parent, RectTransform& rt) {
         parent.anchorMin = parent.anchorMax = {0.5f, 0.5f};
         parent.sizeDelta = {400, 400};
         // The scale shrinks the parent about its centre: 400 units cover 200 pixels, from (260,
         // 540) to (460, 740). The child inherits the scale, so its 100 units become 50 pixels.
         parent.transform().SetLocalScale({0.5f, 0.5f, 1});
         rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
         rt.sizeDelta = {100, 100};
       },
       {260, 540, 50, 50}},
      {"size set with current anchors on a half-stretched element",
       720,
       1280,
       [](RectTransform& parent, RectTransform& rt) {
         parent.anchorMin = parent.anchorMax = {0.5f, 0.5f};
         parent.sizeDelta = {400, 200};
         rt.anchorMin = {0, 0};
         rt.anchorMax = {0.5f, 1};
         rt.sizeDelta = {0, 0};
         // The anchors alone span half the parent, 200 units from x = 160, so a width of 300 needs
         // 100 more in sizeDelta. The central pivot shares the growth between both sides, which
         // moves the left edge from 160 to 110.
         rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
       },
       {110, 540, 300, 200}},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Screen::width = c.screenW;
    Screen::height = c.screenH;
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& parent = GameObject::Create("Parent", canvas);
    RectTransform& prt = parent.AddComponent<RectTransform>();
    GameObject& el = GameObject::Create("El", parent);
    RectTransform& rt = el.AddComponent<RectTransform>();
    // Must come before the case's setup: the cases that leave the parent alone rely on it matching
    // the canvas, while two others give it a size of their own.
    prt.Stretch();
    c.setup(prt, rt);
    const Rect r = rt.ScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
    EXPECT_NEAR(r.width, c.expected.width, 1e-3) << c.what;
    EXPECT_NEAR(r.height, c.expected.height, 1e-3) << c.what;
  }
}

TEST_F(UiTest, OffsetsAreCornerDistancesFromTheAnchors) {
  GameObject& canvas = MakeCanvas("Canvas");
  RectTransform& rt = GameObject::Create("El", canvas).AddComponent<RectTransform>();
  rt.pivot = {0.25f, 0.5f};
  rt.sizeDelta = {100, 40};
  // The pivot lies a quarter of the way along the width, so the left edge is 50 - 0.25 * 100 = 25
  // and the right edge 50 + 0.75 * 100 = 125.
  rt.SetAnchoredPosition({50, 0});
  EXPECT_EQ(rt.offsetMin(), Vector2(25, -20));
  EXPECT_EQ(rt.offsetMax(), Vector2(125, 20));
  // The opposite corner stays put, so both size and position have to change: the width becomes 225
  // - 25 = 200, and the pivot point moves to 25 + 0.25 * 200 = 75.
  rt.SetOffsetMax({225, 20});  // move the right edge only
  EXPECT_EQ(rt.sizeDelta, Vector2(200, 40));
  EXPECT_EQ(rt.offsetMin(), Vector2(25, -20));
  EXPECT_EQ(rt.anchoredPosition(), Vector2(75, 0));
  EXPECT_EQ(rt.transform().localPosition(), Vector3(75, 0, 0));  // one value, two names
}

// A program may end with its engine still holding a UI (a tool that never resets it): the UI's
// lists must still be there when the engine lets its objects go.
TEST_F(UiTest, AProgramEndingWithItsUiStillAliveEndsCleanly) {
  EXPECT_EXIT(
      {
        GameObject& canvas = MakeCanvas("Canvas");
        MakeButton(canvas, "Play", {360, 640});
        GameObject& mask = MakeElement(canvas, "View", {360, 300}, {300, 100});
        mask.AddComponent<RectMask2D>();
        MakeElement(mask, "Label", {360, 300}).AddComponent<Text>().text = "hello";
        MakeElement(canvas, "Grid", {360, 900}).AddComponent<GridLayoutGroup>();
        GameObject::Create("Main Camera").AddComponent<Camera>();
        Tap({360, 640});
        std::exit(clicks.size() == 1 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(UiTest, PressGoesToTheTopmostElementOnly) {
  GameObject& low = MakeCanvas("Low", 0);
  GameObject& high = MakeCanvas("High", 5);
  // Created first but sorted above: the high canvas's button covers the low canvas's.
  GameObject& high2 = MakeCanvas("Higher-but-later", 5);
  MakeButton(high, "OnHigh", {300, 300});
  MakeButton(low, "Under", {300, 300});
  MakeButton(low, "Earlier", {300, 600});
  // Earlier covers 550 to 650 in y and Later 570 to 670, so a tap at 600 meets both and one at 560
  // meets Earlier alone.
  GameObject& later = MakeButton(low, "Later", {300, 620});
  // A label on a button hands the press to the button.
  GameObject& label = MakeElement(later, "Label", {100, 50}, {200, 100});
  // The text is a graphic of its own and covers the whole button, so it is hit first. Having no
  // button, it passes the press up to its parent, and the tap at 600 therefore checks this as well
  // as the sibling order.
  label.AddComponent<Text>("Continue");
  MakeButton(high2, "Tie", {600, 1000});
  MakeButton(high, "TieCovered", {600, 1000});

  Tap({300, 300});
  Tap({300, 600});   // Earlier and Later overlap here; Later (next sibling) is drawn on top
  Tap({300, 560});   // only Earlier is here
  Tap({600, 1000});  // same sortingOrder: the later canvas in the hierarchy is on top
  Tap({50, 50});     // nothing
  // Five taps leave four entries, and neither "Under" nor "TieCovered" is among them: a press is
  // not shared with what lies beneath.
  EXPECT_EQ(clicks, (std::vector<std::string>{"OnHigh", "Later", "Earlier", "Tie"}));
}

TEST_F(UiTest, NonInteractableButtonsTakeThePressButDoNothing) {
  GameObject& canvas = MakeCanvas("Canvas");
  MakeButton(canvas, "Below", {300, 300});
  GameObject& top = MakeButton(canvas, "Top", {300, 300});
  // Top keeps its image and so still catches the press. If hits skipped buttons that are switched
  // off, "Below" would turn up in the list.
  top.GetComponent<Button>()->interactable = false;
  Tap({300, 300});
  EXPECT_TRUE(clicks.empty());

  top.GetComponent<Button>()->interactable = true;
  // Top's own flag is back on, so the group alone holds the click back. It sits on the canvas
  // object and thus covers both buttons.
  CanvasGroup& group = canvas.AddComponent<CanvasGroup>();
  group.interactable = false;  // a group switches off every button under it
  Tap({300, 300});
  EXPECT_TRUE(clicks.empty());
  group.interactable = true;
  // The same tap now clicks, which shows that the two empty results came from the flags and not
  // from a missed position.
  Tap({300, 300});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Top"}));
}

TEST_F(UiTest, GroupWithoutRaycastBlockingLetsThePressThroughButAlphaDoesNot) {
  GameObject& canvas = MakeCanvas("Canvas");
  MakeButton(canvas, "Below", {300, 300});
  // The panel is a later sibling of Below and spans the full 720 x 1280, so a press anywhere on
  // the canvas meets it first.
  GameObject& panel = MakeElement(canvas, "FadedPanel", {360, 640}, {720, 1280});
  panel.AddComponent<Image>();
  CanvasGroup& group = panel.AddComponent<CanvasGroup>(0.0f);
  Tap({300, 300});  // an invisible panel still catches presses
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(EventSystem::IsPointerOverUI(Vector2(300, 300)));
  // The list holds every graphic hit, covered ones too: the panel's image and Below's. The press
  // itself goes to the topmost.
  EXPECT_EQ(EventSystem::RaycastAll({300, 300}).size(), 2u);

  group.blocksRaycasts = false;
  Tap({300, 300});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));
  // The panel leaves the list altogether instead of moving behind Below, so one hit remains.
  ASSERT_EQ(EventSystem::RaycastAll({300, 300}).size(), 1u);

  panel.SetActive(false);
  GameObject& below = *Engine::Get().Find("Below");
  // Below is still active and drawn, so this shows that being over the UI depends on raycast
  // targets, not on visible graphics.
  below.GetComponent<Image>()->raycastTarget = false;  // nothing left to hit
  EXPECT_FALSE(EventSystem::IsPointerOverUI(Vector2(300, 300)));
}

TEST_F(UiTest, ClickNeedsTheReleaseOverThePressedElement) {
  GameObject& canvas = MakeCanvas("Canvas");
  MakeButton(canvas, "A", {200, 200});
  MakeButton(canvas, "B", {500, 200});

  Down({200, 200});
  EXPECT_TRUE(Engine::Get().Find("A")->GetComponent<Button>()->pressed());
  EXPECT_EQ(EventSystem::PressedObject(0), Engine::Get().Find("A"));
  EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
  Up({200, 600});  // slid off before lifting
  Down({200, 200});
  // A got the press and B the release, and a click needs both on one button.
  Up({500, 200});  // lifted over another button: neither clicks
  EXPECT_TRUE(clicks.empty());

  Down({200, 200});
  MoveTo({200, 600});
  // Nothing in this tree handles drags, so going 400 pixels away does not cancel the press as a
  // drag would. The release at (210, 190) is inside A, which covers 100 to 300 by 150 to 250.
  MoveTo({210, 190});
  Up({210, 190});  // back over it before lifting
  EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
  EXPECT_FALSE(Engine::Get().Find("A")->GetComponent<Button>()->pressed());

  Down({200, 200});
  // The pointer is still over A, where an ordinary release would have clicked.
  Input::Cancel(0);
  Frames(2);
  EXPECT_EQ(clicks.size(), 1u);  // a cancelled touch never clicks
}

// Writes each callback down as text, so one vector comparison checks the order of calls and their
// values together. A begin records the position, a drag the movement since the frame before.
struct DragRecorder : MonoBehaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
  CR_COMPONENT(DragRecorder)
  std::vector<std::string> events;
  void OnBeginDrag(PointerEventData& e) override {
    events.push_back(fmt::format("begin {},{}", e.position.x, e.position.y));
  }
  void OnDrag(PointerEventData& e) override { events.push_back(fmt::format("drag {},{}", e.delta.x, e.delta.y)); }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

TEST_F(UiTest, DragHandlerGetsEachFramesMovementAfterTheThreshold) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& area = MakeElement(canvas, "Area", {360, 640}, {720, 1280});
  area.AddComponent<Image>();
  // The press will land on the button, which takes no drags itself, so the drag has to reach this
  // recorder on its parent.
  DragRecorder& rec = area.AddComponent<DragRecorder>();
  // A button inside the drag area: dragging across it cancels its press.
  MakeButton(area, "Inside", {100, 100});

  Down({100, 100});
  MoveTo({105, 100});  // under the threshold: no drag yet
  // The drag begins here, and its first delta is 130 - 105 = 25, counted from the previous frame.
  // The 5 units moved below the threshold are not made up for, or it would read 30.
  MoveTo({130, 100});
  MoveTo({130, 140});
  // The release is 10 above the last move, so one more drag of (0, 10) must arrive before the end
  // event; otherwise the handler would miss the final stretch.
  Input::PointerUp(0, {130, 150});  // the last movement comes with the release
  Frames(2);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"begin 130,100", "drag 25,0", "drag 0,40", "drag 0,10", "end"}));
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(Engine::Get().Find("Inside")->GetComponent<Button>()->pressed());
}

TEST_F(UiTest, ListenerExceptionIsLoggedAndTheFrameGoesOn) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& b = MakeButton(canvas, "Broken", {300, 300});
  // MakeButton's recording listener was added earlier and has run by the time this one throws, so
  // the click is still counted.
  b.GetComponent<Button>()->onClick.AddListener([] { throw std::runtime_error("listener failed"); });
  Tap({300, 300});
  EXPECT_TRUE(Debug::Contains("listener failed"));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Broken"}));
  // A second tap shows that the exception left neither the button nor the event system stuck in a
  // pressed state.
  Tap({300, 300});
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiTest, GridPlacesActiveChildrenInCells) {
  struct Case {
    GridLayoutGroup::Constraint constraint;
    int count;
    GridLayoutGroup::Corner corner;
    // Given in filling order. The first row's lower edge is 400 - 50 = 350, the second's 350 - 5 -
    // 50 = 295, and columns are 100 + 10 = 110 apart.
    std::vector<Vector2> expectedLowerLeft;  // of the active children, canvas units
  };
  // Grid 400 x 300 with its lower-left corner at (100, 100): top edge at 400. Cells 100 x 50, spacing 10 x 5.
  const Case cases[] = {
      {GridLayoutGroup::Constraint::FixedColumnCount,
       2,
       GridLayoutGroup::Corner::UpperLeft,
       {{100, 350}, {210, 350}, {100, 295}, {210, 295}}},
      {GridLayoutGroup::Constraint::FixedRowCount,
       1,
       GridLayoutGroup::Corner::UpperLeft,
       {{100, 350}, {210, 350}, {320, 350}, {430, 350}}},
      {GridLayoutGroup::Constraint::Flexible,
       0,
       GridLayoutGroup::Corner::UpperLeft,  // 3 fit across 400
       {{100, 350}, {210, 350}, {320, 350}, {100, 295}}},
      {GridLayoutGroup::Constraint::FixedColumnCount,
       2,
       GridLayoutGroup::Corner::UpperRight,
       {{210, 350}, {100, 350}, {210, 295}, {100, 295}}},
  };
  // A single fixed row runs past the grid's right edge at 500, its last cell covering 430 to 530.
  // Flexible wraps instead: three cells take 320 of the 400, four would take 430. UpperRight
  // reverses the order inside the 210 wide block, which still starts at x = 100, so the first cell
  // lands at 210 and not against the grid's right edge.
  for (const Case& c : cases) {
    Engine::Reset();
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& grid = GameObject::Create("Contents", canvas);
    RectTransform& grt = grid.AddComponent<RectTransform>();
    grt.anchorMin = grt.anchorMax = grt.pivot = {0, 0};
    grt.sizeDelta = {400, 300};
    grt.SetAnchoredPosition({100, 100});
    GridLayoutGroup& g = grid.AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 50};
    g.spacing = {10, 5};
    g.constraint = c.constraint;
    g.constraintCount = c.count;
    g.startCorner = c.corner;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
      GameObject& cell = GameObject::Create("Cell" + std::to_string(i), grid);
      cells.push_back(&cell.AddComponent<RectTransform>());
      if (i == 1) cell.SetActive(false);  // inactive children take no cell
    }
    Frames(1);  // laid out by the frame, not by hand
    // Drops the inactive cell so that the four left line up by index with the four expected
    // corners; with five, the loop would read past the end of that list.
    cells.erase(cells.begin() + 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Rect r = cells[i]->CanvasRect();
      EXPECT_EQ(Vector2(r.x, r.y), c.expectedLowerLeft[i])
          << "case constraint " << static_cast<int>(c.constraint) << " cell " << i;
      EXPECT_EQ(Vector2(r.width, r.height), Vector2(100, 50));
    }
  }
}

TEST_F(UiTest, SliderClampsToItsRangeAndMovesItsFill) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& go = MakeElement(canvas, "valueSlider", {360, 640}, {400, 40});
  GameObject& fill = GameObject::Create("Fill", go);
  Slider& s = go.AddComponent<Slider>();
  s.fillRect = &fill.AddComponent<RectTransform>();
  s.minValue = -10;
  s.maxValue = 10;
  std::vector<float> changes;
  s.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  // The inputs overshoot both ends of the range and repeat -9, so the five calls should produce
  // four change events.
  const std::pair<float, float> table[] = {{22, 10}, {-13, -10}, {-9, -9}, {-9, -9}, {0, 0}};
  for (auto [in, out] : table) {
    s.SetValue(in);
    EXPECT_EQ(s.value(), out) << in;
  }
  EXPECT_EQ(changes, (std::vector<float>{10, -10, -9, 0}));  // no call when the value stays
  // The fill's right anchor is the value's share of the range: (0 - -10) / 20 = 0.5.
  EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 0.5f);
  s.maxValue = -5;  // narrowing the range clamps what is read
  EXPECT_EQ(s.value(), -5);
  s.wholeNumbers = true;
  // Rounds to the nearest whole number, -8, where cutting off the fraction would give -7. Both lie
  // within the range of -10 to -5, so clamping plays no part.
  s.SetValue(-7.6f);
  EXPECT_EQ(s.value(), -8);
}

TEST_F(UiTest, DrawListFollowsCanvasOrderThenHierarchyAndSkipsHidden) {
  GameObject& top = MakeCanvas("Top", 2);
  GameObject& base = MakeCanvas("Base", 0);
  GameObject& panel = MakeElement(base, "Panel", {0, 0}, {10, 10});
  panel.AddComponent<Image>();
  MakeElement(panel, "PanelChild", {0, 0}, {10, 10}).AddComponent<Text>("x");
  MakeElement(base, "Faded", {0, 0}, {10, 10}).AddComponent<CanvasGroup>(0.0f).gameObject().AddComponent<Image>();
  MakeElement(base, "Off", {0, 0}, {10, 10}).AddComponent<Image>().gameObject().SetActive(false);
  MakeElement(base, "Disabled", {0, 0}, {10, 10}).AddComponent<Image>().SetEnabled(false);
  MakeElement(top, "Popup", {0, 0}, {10, 10}).AddComponent<Image>();
  std::vector<std::string> names;
  for (const UiDrawItem& item : UiDrawList()) names.push_back(item.graphic->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"Panel", "PanelChild", "Popup"}));
  EXPECT_EQ(UiGraphics().size(), 4u);  // the faded one is still there for pointer hits
}

// What the UI sees while parts of it are being destroyed: a canvas whose destruction is under way
// no longer lays out, draws or catches presses, as if it were already gone.
struct WatchedCanvas : Canvas {
  CR_COMPONENT(WatchedCanvas)
  std::function<void()> onDestroy;
  // `onDestroy` starts out empty, and calling an empty std::function throws
  // std::bad_function_call, so a test has to set it before the component is destroyed.
  void OnDestroy() override { onDestroy(); }
};
struct Badge : Image {  // a graphic of the game's own
  CR_COMPONENT(Badge)
};
// A component with no part in the UI. Where it stands among an object's components decides which
// of them are already gone when its callback runs.
struct DestroyWatch : MonoBehaviour {
  CR_COMPONENT(DestroyWatch)
  std::function<void()> onDestroy;
  void OnDestroy() override { onDestroy(); }
};

TEST_F(UiTest, ComponentsBeingDestroyedNoLongerShapeTheUi) {
  Screen::width = 720;
  Screen::height = 1280;
  // On a half-size reference the canvas is 360 x 640 units of 2 pixels each.
  const Rect onCanvas{150, 150, 100, 100};
  // Without its canvas the object (no RectTransform either) is a point at the screen's centre: the
  // panel sits 100 units off it, one pixel a unit.
  const Rect offCanvas{435, 715, 50, 50};
  // The middle of the panel in pixels while the canvas lives: 100 units at 2 pixels each, with the
  // 100 pixel square running from 150 to 250. Off the canvas, the panel's centre is (360 + 100,
  // 640 + 100), less half of 50 for its corner at (435, 715).
  const Vector2 onCentre{200, 200};
  auto panelOf = [](GameObject& root) -> GameObject& {
    GameObject& panel = MakeElement(root, "Panel", {100, 100}, {50, 50});
    panel.AddComponent<Badge>();
    return panel;
  };
  auto expectRect = [](const Rect& r, const Rect& expected, const char* what) {
    EXPECT_EQ(r.x, expected.x) << what;
    EXPECT_EQ(r.y, expected.y) << what;
    EXPECT_EQ(r.width, expected.width) << what;
    EXPECT_EQ(r.height, expected.height) << what;
  };

  // The canvas alone is destroyed: during its own OnDestroy the object is active and the canvas
  // still enabled.
  {
    GameObject& root = GameObject::Create("Alone");
    WatchedCanvas& canvas = root.AddComponent<WatchedCanvas>();
    canvas.referenceResolution = {360, 640};
    GameObject& panel = panelOf(root);
    expectRect(ScreenRectOf(panel), onCanvas, "alive");
    ASSERT_EQ(EventSystem::RaycastAll(onCentre).size(), 1u);
    EXPECT_EQ(UiGraphics().size(), 1u);  // the game's own graphic is a graphic like any other
    // Without this flag the test would pass silently if OnDestroy were not called, since the
    // checks that matter sit inside the callback.
    bool ran = false;
    // Captures by reference, which holds because the canvas is destroyed within this block, by the
    // frame run below.
    canvas.onDestroy = [&] {
      ran = true;
      expectRect(ScreenRectOf(panel), offCanvas, "canvas being destroyed");
      EXPECT_EQ(panel.GetComponent<RectTransform>()->canvas(), nullptr);
      EXPECT_TRUE(EventSystem::RaycastAll(onCentre).empty());
      EXPECT_TRUE(UiGraphics().empty());
    };
    Engine::Get().Destroy(canvas);
    Frames(1);
    EXPECT_TRUE(ran);
    expectRect(ScreenRectOf(panel), offCanvas, "canvas gone");
    Engine::Get().Destroy(root);
  }

  // The whole object goes: its components are marked one after another, so a later one's OnDestroy
  // sees the canvas before it already gone (and the object inactive).
  {
    GameObject& root = GameObject::Create("Whole");
    root.AddComponent<Canvas>().referenceResolution = {360, 640};
    // The order of these AddComponent calls is what the block tests: the watcher comes after the
    // canvas and before the group, so its callback sees the first gone and the second still in
    // force.
    DestroyWatch& watch = root.AddComponent<DestroyWatch>();
    CanvasGroup& group = root.AddComponent<CanvasGroup>(0.5f);
    GameObject& panel = panelOf(root);
    expectRect(ScreenRectOf(panel), onCanvas, "alive");
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(panel), 0.5f);
    bool ran = false;
    watch.onDestroy = [&] {
      ran = true;
      expectRect(ScreenRectOf(panel), offCanvas, "object being destroyed");
      // The group after the watcher is not marked yet: it still counts.
      EXPECT_EQ(CanvasGroup::EffectiveAlpha(panel), 0.5f);
      // Changing the value inside the callback shows that the group is really read at this moment
      // and that 0.5 was not a remembered result.
      group.alpha = 0.25f;
      EXPECT_EQ(CanvasGroup::EffectiveAlpha(panel), 0.25f);
    };
    Engine::Get().Destroy(root);
    Frames(1);
    EXPECT_TRUE(ran);
  }
}

// Pointer hits walk the UI from the top down; they must give exactly what the definition gives:
// the graphics of UiGraphics, topmost first, that are raycast targets, whose ScreenRectOf holds the
// point and whose canvas groups let presses through. Checked on random trees at the corners and
// centres of every element (on an edge, the least difference in a rectangle shows).
// Inside the rectangle of every mask above the object.
bool InsideItsMasks(const GameObject& go, Vector2 p) {
  for (const Transform* t = go.transform().parent(); t; t = t->parent())
    if (RectMask2D::On(t->gameObject()) && !ScreenRectOf(t->gameObject()).Contains(p)) return false;
  return true;
}

TEST_F(UiTest, HitsMatchTheDrawingOrderRectanglesGroupsAndMasksOnRandomTrees) {
  std::mt19937 rng(20261224);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int round = 0; round < 25; ++round) {
    Engine::Reset();
    Screen::width = chance(0.5) ? 720 : 1000;
    Screen::height = chance(0.5) ? 1280 : 900;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 3; ++i) {
      GameObject& root = GameObject::Create(fmt::format("Root{}", i));
      if (chance(0.8)) {
        Canvas& c = root.AddComponent<Canvas>();
        c.sortingOrder = pick(2);
        if (chance(0.3)) c.referenceResolution = {real(300, 900), real(500, 1500)};
        if (chance(0.1)) c.SetEnabled(false);
      }
      if (chance(0.5)) root.AddComponent<RectTransform>();
      objects.push_back(&root);
    }
    for (int i = 0; i < 40; ++i) {
      GameObject& parent = *objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))];
      GameObject& go = GameObject::Create(fmt::format("El{}", i), parent);
      if (chance(0.85)) {
        RectTransform& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = {real(0, 0.6f), real(0, 0.6f)};
        rt.anchorMax = chance(0.5) ? rt.anchorMin : Vector2{real(0.4f, 1), real(0.4f, 1)};
        rt.pivot = {real(0, 1), real(0, 1)};
        rt.sizeDelta = {real(-50, 300), real(-50, 300)};
      }
      go.transform().SetLocalPosition({real(-200, 200), real(-200, 200), 0});
      if (chance(0.2)) go.transform().SetLocalScale({real(-1.5f, 2), real(-1.5f, 2), 1});
      if (chance(0.1)) go.AddComponent<Canvas>().SetEnabled(!chance(0.4));  // a canvas within a canvas
      if (chance(0.25)) {
        CanvasGroup& g = go.AddComponent<CanvasGroup>();
        g.blocksRaycasts = chance(0.6);
        g.ignoreParentGroups = chance(0.3);
        if (chance(0.2)) g.SetEnabled(false);
      }
      if (chance(0.15)) go.AddComponent<RectMask2D>().SetEnabled(!chance(0.2));
      for (int k = pick(3); k > 0; --k) {
        Graphic& g = chance(0.5) ? static_cast<Graphic&>(go.AddComponent<Image>())
                                 : static_cast<Graphic&>(go.AddComponent<Text>("x"));
        g.raycastTarget = chance(0.8);
        if (chance(0.1)) g.SetEnabled(false);
      }
      if (chance(0.08)) go.SetActive(false);
      objects.push_back(&go);
    }
    std::vector<Vector2> points;
    for (const GameObject* go : objects) {
      const Rect r = ScreenRectOf(*go);
      for (const Vector2 p : {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y + r.height},
                              Vector2{r.x + r.width / 2, r.y + r.height / 2}})
        points.push_back(p);
    }
    const std::vector<Graphic*> graphics = UiGraphics();
    for (const Vector2 p : points) {
      std::vector<Graphic*> expected;
      for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->raycastTarget && ScreenRectOf((*it)->gameObject()).Contains(p) &&
            CanvasGroup::BlocksRaycasts((*it)->gameObject()) && InsideItsMasks((*it)->gameObject(), p))
          expected.push_back(*it);
      ASSERT_EQ(EventSystem::RaycastAll(p), expected) << "round " << round << " at " << p.x << "," << p.y;
      ASSERT_EQ(EventSystem::IsPointerOverUI(p), !expected.empty()) << "round " << round;
    }
  }
}

TEST_F(UiTest, InspectReadsLabelsAndWritesWidgetFields) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& button = MakeButton(canvas, "Continue", {100, 100});
  MakeElement(button, "Label", {0, 0}, {10, 10}).AddComponent<Text>("Next stage");
  // ASSERT, because the next line dereferences the pointer; Label returns null when there is no
  // text on the object or below it.
  ASSERT_NE(Inspect::Label(button), nullptr);
  EXPECT_EQ(*Inspect::Label(button), "Next stage");
  EXPECT_EQ(*Inspect::Label(canvas), "Next stage");  // found depth first below
  EXPECT_EQ(Inspect::Label(MakeElement(canvas, "Empty", {0, 0}, {1, 1})), nullptr);
  const Json fields = Inspect::Fields(*button.GetComponent<Button>());
  EXPECT_EQ(fields["interactable"], true);
  EXPECT_TRUE(Inspect::Fields(*button.GetComponent<Image>()).contains("fillAmount"));

  Slider& s = button.AddComponent<Slider>();
  EXPECT_TRUE(Inspect::SetField(s, "value", Json(5.0)));
  // SetField reports true although 5 was not stored as given: the result says that the field was
  // known and written, not that the value was kept unchanged.
  EXPECT_EQ(s.value(), 1);  // written through SetValue, so clamped
  EXPECT_FALSE(Inspect::SetField(s, "nonsense", Json(1)));
  EXPECT_TRUE(Inspect::SetField(*button.GetComponent<Button>(), "interactable", Json(false)));
  EXPECT_FALSE(button.GetComponent<Button>()->interactable);
}

}  // namespace
}  // namespace cr::test
