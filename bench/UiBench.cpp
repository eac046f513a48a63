// The UI's look-ups on a tree shaped like the game's screens: a HUD canvas and a menu canvas above
// it, four levels of panels under a manager object, 6 buttons with labels, an album of 24 card
// slots in a grid (each a frame, a picture and a name), a hidden popup and a switched-off canvas.
// BM_UiTopHit: what a finger's press or release asks (is a graphic under this point, and which is
// topmost), at 8 points over buttons, cards and empty glass. BM_UiRaycastAll: every graphic under a
// point (what scenario taps and the autopilot ask). BM_UiScreenRects: the screen rectangle of every
// element (what the window renderer asks for each graphic it draws). BM_UiDrawList: the graphics in
// drawing order with their clips (what the window renderer walks once a frame); /1 with the album a
// masked view, as a list's view is, so each slot's graphics carry its clip.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace cr {
namespace {

struct UiScreens {
  std::vector<GameObject*> elements;
  std::vector<Vector2> points;

  GameObject& Element(GameObject& parent, const std::string& name, Vector2 centre, Vector2 size) {
    GameObject& go = GameObject::Create(name, parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vector2(0, 0);
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(centre);
    elements.push_back(&go);
    return go;
  }
  GameObject& Panel(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name, parent);
    go.AddComponent<RectTransform>().Stretch();
    elements.push_back(&go);
    return go;
  }
  GameObject& ButtonAt(GameObject& parent, const std::string& name, Vector2 centre) {
    GameObject& go = Element(parent, name, centre, {220, 90});
    go.AddComponent<Image>();
    go.AddComponent<Button>();
    Element(go, "Label", {110, 45}, {200, 80}).AddComponent<Text>(name);
    return go;
  }

  UiScreens() {
    Engine::Reset();
    Debug::SetEcho(false);
    Screen::width = 720;
    Screen::height = 1280;
    GameObject& manager = GameObject::Create("UIManager");
    GameObject& hud = GameObject::Create("Hud", manager);
    hud.AddComponent<Canvas>();
    hud.AddComponent<RectTransform>();
    GameObject& menu = GameObject::Create("Menu", manager);
    menu.AddComponent<Canvas>().sortingOrder = 1;
    menu.AddComponent<RectTransform>();
    GameObject& off = GameObject::Create("Off", manager);
    off.AddComponent<Canvas>().sortingOrder = 2;
    off.AddComponent<RectTransform>();
    Element(off, "Cover", {360, 640}, {720, 1280}).AddComponent<Image>();
    off.GetComponent<Canvas>()->SetEnabled(false);

    GameObject& hudTop = Panel(Panel(hud, "HudRoot"), "Top");
    Element(hudTop, "Score", {600, 1220}, {200, 60}).AddComponent<Text>("0");
    Element(hudTop, "Gems", {120, 1220}, {200, 60}).AddComponent<Text>("0");
    ButtonAt(hudTop, "Pause", {660, 1120});
    // The runner's steering area: the whole glass, below everything else.
    GameObject& touch = Element(Panel(hud, "Touch"), "TouchArea", {360, 640}, {720, 1280});
    touch.AddComponent<Image>().color.a = 0;

    GameObject& screens = Panel(Panel(menu, "Screens"), "Collection");
    CanvasGroup& group = screens.AddComponent<CanvasGroup>();
    group.alpha = 0.9f;
    GameObject& album = Element(screens, "Album", {360, 700}, {660, 900});
    album.AddComponent<Image>();
    GridLayoutGroup& grid = album.AddComponent<GridLayoutGroup>();
    grid.cellSize = {150, 200};
    grid.spacing = {10, 10};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 4;
    for (int i = 0; i < 24; ++i) {
      GameObject& slot = Element(album, "Slot" + std::to_string(i), {0, 0}, {150, 200});
      slot.AddComponent<Image>();
      GameObject& card = Element(slot, "Card", {75, 110}, {130, 160});
      card.AddComponent<Image>();
      card.AddComponent<Button>();
      Element(card, "Name", {65, 20}, {120, 30}).AddComponent<Text>("card");
    }
    GridLayoutGroup::LayoutAll();
    for (int i = 0; i < 5; ++i) ButtonAt(screens, "Tab" + std::to_string(i), {80.0f + 140.0f * static_cast<float>(i), 150});
    GameObject& popup = Element(screens, "Popup", {360, 640}, {600, 400});
    popup.AddComponent<Image>();
    ButtonAt(popup, "Close", {300, 80});
    popup.SetActive(false);

    points = {{360, 200}, {80, 150}, {660, 1120}, {150, 1000}, {500, 500}, {360, 640}, {20, 1270}, {700, 30}};
  }
};

void BM_UiTopHit(benchmark::State& state) {
  UiScreens ui;
  for (auto _ : state)
    for (const Vector2 p : ui.points) benchmark::DoNotOptimize(EventSystem::IsPointerOverUI(p));
  state.counters["looks_a_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(ui.points.size()), benchmark::Counter::kIsRate);
  Engine::Reset();
}
BENCHMARK(BM_UiTopHit);

void BM_UiRaycastAll(benchmark::State& state) {
  UiScreens ui;
  for (auto _ : state)
    for (const Vector2 p : ui.points) benchmark::DoNotOptimize(EventSystem::RaycastAll(p));
  Engine::Reset();
}
BENCHMARK(BM_UiRaycastAll);

void BM_UiScreenRects(benchmark::State& state) {
  UiScreens ui;
  for (auto _ : state)
    for (const GameObject* go : ui.elements) benchmark::DoNotOptimize(ScreenRectOf(*go));
  state.counters["elements"] = static_cast<double>(ui.elements.size());
  Engine::Reset();
}
BENCHMARK(BM_UiScreenRects);

void BM_UiDrawList(benchmark::State& state) {
  UiScreens ui;
  if (state.range(0)) Engine::Get().Find("Album")->AddComponent<RectMask2D>();
  std::size_t drawn = 0;
  for (auto _ : state) {
    const std::vector<UiDrawItem> list = UiDrawList();
    drawn = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["graphics"] = static_cast<double>(drawn);
  Engine::Reset();
}
BENCHMARK(BM_UiDrawList)->Arg(0)->Arg(1);

}  // namespace
}  // namespace cr
