// Touch targets on a phone: the page on a 390 x 844 CSS-pixel viewport draws a 591 x 1280 picture
// (the screen's shape, 1280 pixels high), so one CSS pixel is 591 / 390 picture pixels. Every button
// of both scenes, shown or not, is at least 44 CSS pixels each way, and none comes within a finger
// (24 CSS pixels) of the banner ad along the bottom edge; an AD badge's text reads at 11.5 CSS pixels
// or more. The same holds for the reference screen
// (720 x 1280, the shortest the canvas gets) shown 390 CSS pixels wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/GameScene.h"
#include "content/TradeScene.h"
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

constexpr float kFingerCss = 44, kBannerClearCss = 24, kBadgeTextCss = 11.5f;
constexpr float kBannerUnits = 100;  // the banner's strip along the bottom, in canvas units

struct Screenful {
  const char* scene;
  int width, height;
};

struct TouchTargetsTest : ::testing::TestWithParam<Screenful>, test::ScreenAtSize {
  void SetUp() override { Open(GetParam().width, GetParam().height); }  // a stage with the album and epic buttons
  void TearDown() override { Close(); }
};

TEST_P(TouchTargetsTest, ButtonsAreAFingerWideAndClearOfTheBannerAndAdBadgesRead) {
  SceneManager::LoadScene(GetParam().scene);
  Engine::Get().Frame(1.0 / 60);
  const float kCssPerPixel = 390.0f / static_cast<float>(GetParam().width);
  const float bannerTop = kBannerUnits * Canvas::ScaleFor();
  std::vector<std::string> small, nearBanner, unreadable;
  for (GameObject* go : Engine::Get().AllObjects(true)) {
    if (go->name == "AdBadge") {
      const Text* text = go->GetComponentInChildren<Text>(true);
      const float css = text ? static_cast<float>(text->fontSize) * Canvas::ScaleFor() * kCssPerPixel : 0;
      if (css < kBadgeTextCss) unreadable.push_back(fmt::format("{} ({:.1f} px)", PathOf(*go), css));
    }
    const Button* button = go->GetComponent<Button>();
    if (!button || !go->GetComponent<RectTransform>()) continue;
    const Rect r = ScreenRectOf(*go);
    const float w = r.width * kCssPerPixel, h = r.height * kCssPerPixel;
    if (std::min(w, h) < kFingerCss) small.push_back(fmt::format("{} ({:.0f}x{:.0f})", PathOf(*go), w, h));
    const float gap = (r.y - bannerTop) * kCssPerPixel;
    if (gap < kBannerClearCss) nearBanner.push_back(fmt::format("{} ({:.0f} above)", PathOf(*go), gap));
  }
  EXPECT_TRUE(small.empty()) << "under 44 CSS px:\n  " << fmt::format("{}", fmt::join(small, "\n  "));
  EXPECT_TRUE(nearBanner.empty()) << "within a finger of the banner:\n  "
                                  << fmt::format("{}", fmt::join(nearBanner, "\n  "));
  EXPECT_TRUE(unreadable.empty()) << "AD badges too small to read:\n  "
                                  << fmt::format("{}", fmt::join(unreadable, "\n  "));
}

INSTANTIATE_TEST_SUITE_P(Scenes, TouchTargetsTest,
                         ::testing::Values(Screenful{"GameScene", 591, 1280}, Screenful{"TradeScene", 591, 1280},
                                           Screenful{"GameScene", 720, 1280}, Screenful{"TradeScene", 720, 1280}),
                         [](const ::testing::TestParamInfo<Screenful>& p) {
                           return fmt::format("{}{}x{}", p.param.scene, p.param.width, p.param.height);
                         });

}  // namespace
}  // namespace cr
