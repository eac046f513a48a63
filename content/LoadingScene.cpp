/*
 * Builds the loading screen and the services that must exist beside it. Ad templates and player
 * settings come first, then the ad object and the start-up services that use it, then the canvas
 * with its title, progress bar and text lines. LoadingManager is attached to the screen panel at
 * the end and given references to the widgets it drives.
 */
#include "content/LoadingScene.h"

#include "content/AdTemplates.h"
#include "content/PlatformContent.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "game/ads/ADMob.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/PlayerSettings.h"

namespace cr {

void BuildLoadingScene() {
  BuildAdTemplates();
  PlayerSettings::Apply();

  // The ad component is created before the start-up services because they are handed a pointer to
  // it.
  GameObject& ads = GameObject::Create("ADMob");
  ADMob& admob = ads.AddComponent<ADMob>();
  BuildStartUpServices(&admob);
  BuildConnectionAlert();

  GameObject& canvas = ui::CanvasRoot("Canvas");
  GameObject& screen = ui::FullPanel("LoadingManager", canvas, Color{0.1f, 0.12f, 0.2f, 1});
  CanvasGroup& group = screen.AddComponent<CanvasGroup>(0.0f);
  // The game's name, as on its icon, and what it is about.
  ui::Caption("Title", screen, "CARD RUNNER", {0.5f, 0.6f}, {0, 40}, {680, 130}, 84, ui::kGold, true);
  // Title and tagline share one anchor, so their spacing holds on any screen height.
  ui::Caption("Tagline", screen, "Run. Evolve your card. Trade it up.", {0.5f, 0.6f}, {0, -60}, {680, 50}, 30,
              Color{0.85f, 0.87f, 0.95f, 1});

  GameObject& bar = ui::Panel("progressBar", screen, {0.5f, 0.3f}, {0, 0}, {560, 28}, Color{0.22f, 0.24f, 0.32f, 1});
  GameObject& fillArea = GameObject::Create("Fill Area", bar);
  // Insets the fill by 4 on each side: the 560 x 28 bar leaves it 552 x 20, with the bar's colour
  // showing as a border.
  fillArea.AddComponent<RectTransform>().Stretch({4, 4}, {-4, -4});
  GameObject& fill = ui::FullPanel("Fill", fillArea, Color{0.98f, 0.76f, 0.25f, 1}, false);
  Slider& slider = bar.AddComponent<Slider>();
  // The fill is attached before the value is set, so the slider already has its rectangle when it
  // goes to 0.
  slider.fillRect = fill.GetComponent<RectTransform>();
  slider.SetValue(0);

  // Anchored at the bar's height and offset downwards, as the status line is, so both stay under
  // the bar.
  Text& percent = ui::Label("progressText", screen, "0.0%", {0.5f, 0.3f}, {0, -50}, {300, 50}, 30);
  Text& status =
      ui::Caption("statusText", screen, "", {0.5f, 0.3f}, {0, -100}, {680, 44}, 26, Color{0.7f, 0.72f, 0.8f, 1});
  Text& version = ui::Label("versionText", screen, "", {0.5f, 0.0f}, {0, 50}, {400, 40}, 24, TextAnchor::MiddleCenter,
                            Color{0.7f, 0.72f, 0.8f, 1});

  // Added once the widgets exist, since its fields refer to them.
  LoadingManager& loading = screen.AddComponent<LoadingManager>();
  loading.canvasGroup = group;
  loading.progressBar = slider;
  loading.progressText = percent;
  loading.versionText = version;
  loading.statusText = status;
}

}  // namespace cr
