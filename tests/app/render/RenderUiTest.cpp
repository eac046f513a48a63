/*
 * Builds small canvases, draws them offscreen and compares single pixels with colours worked out
 * by hand, or whole pictures with a second rendering of the same scene. The fixture makes a canvas
 * before each test, and its helpers place elements in canvas units from the parent's bottom-left
 * corner. A test first builds its tree, then calls Render, then reads pixels: a change made after
 * Render shows only after the next one. The expected colours are mostly source-over blends on the
 * background, so a half-transparent layer gives half its colour plus half of what lies under it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "RenderFixture.h"
#include "app/render/OverlayRenderer.h"
#include "app/render/SoftwareDevice.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "services/ads/Ads.h"
#include "services/ads/FullScreenAd.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace cr::test {
namespace {

// A canvas with no camera: the picture's background is FrameRenderer::kNoCameraColor.
class RenderUiTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    canvas = &GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // The ads service is reset here and not at the end of the ad test, so that it also happens when
  // a failed ASSERT leaves that test early.
  void TearDown() override {
    Ads::Reset();
    RenderTest::TearDown();
  }

  // A rectangle in canvas units from the canvas's bottom-left corner.
  GameObject& Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject& go = GameObject::Create(name, parent ? *parent : *canvas);
    RectTransform& rt = go.AddComponent<RectTransform>();
    // With both anchors and the pivot at (0, 0), sizeDelta is the plain size and the anchored
    // position runs from the parent's bottom-left corner to the element's own. A child at (50, 50)
    // in a parent at (100, 100) therefore starts at (150, 150).
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.sizeDelta = {r.width, r.height};
    rt.SetAnchoredPosition({r.x, r.y});
    return go;
  }
  Image& Panel(const std::string& name, Rect r, Color c, GameObject* parent = nullptr) {
    Image& img = Element(name, r, parent).AddComponent<Image>();
    img.color = c;
    return img;
  }
  // Takes pixels, not canvas units, with y counted upwards from the bottom; fractions are cut off,
  // so 63.4 reads pixel 63. On a 720 x 1280 target the two units coincide.
  Color Px(float x, float y) const { return target->Pixel(static_cast<int>(x), static_cast<int>(y)); }
  // The tolerance leaves room for rounding to 8 bits per channel, where one step is about 0.004;
  // callers widen it for blended colours and for text.
  bool Is(Color got, Color want, float tolerance = 0.03f) const { return ColorDistance(got, want) < tolerance; }

  static constexpr Color kBack = FrameRenderer::kNoCameraColor;
  GameObject* canvas = nullptr;
};

TEST_F(RenderUiTest, GraphicsDrawInHierarchyOrderWithCanvasGroupAlphaAndText) {
  GameObject& red = Panel("Red", {100, 100, 200, 200}, {1, 0, 0, 1}).gameObject();
  Panel("Blue", {50, 50, 100, 100}, {0, 0, 1, 1}, &red);  // a child: drawn over its parent
  Image& faded = Panel("Faded", {400, 100, 200, 200}, {1, 1, 1, 1});
  faded.gameObject().AddComponent<CanvasGroup>(0.5f);
  Text& text = Element("Label", {100, 800, 520, 120}).AddComponent<Text>("HELLO");
  text.fontSize = 80;
  text.color = {1, 1, 1, 1};
  text.alignment = TextAnchor::MiddleCenter;
  target->Render();

  // Blue covers 150..250 both ways, so (110, 110) is still red. Were the child placed from the
  // canvas's corner, it would cover 50..150 and both this pixel and (50, 50) would be blue.
  EXPECT_TRUE(Is(Px(110, 110), {1, 0, 0, 1}));
  EXPECT_TRUE(Is(Px(200, 200), {0, 0, 1, 1}));
  EXPECT_TRUE(Is(Px(500, 200), {0.5f + kBack.r * 0.5f, 0.5f + kBack.g * 0.5f, 0.5f + kBack.b * 0.5f, 1}, 0.04f));
  EXPECT_TRUE(Is(Px(50, 50), kBack));

  int ink = 0, outside = 0;
  // The scan reaches 20 pixels above and below the label's box and 40 to either side, to catch
  // glyphs that spill out. Only nearly white pixels count, so the softer edges of the letters may
  // go uncounted.
  for (int y = 780; y < 940; ++y)
    for (int x = 60; x < 660; ++x) {
      const bool inBox = x >= 100 && x < 620 && y >= 800 && y < 920;
      if (Is(Px(static_cast<float>(x), static_cast<float>(y)), {1, 1, 1, 1}, 0.1f)) ++(inBox ? ink : outside);
    }
  EXPECT_GT(ink, 800) << "the glyphs of HELLO";
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderUiTest, FilledImagesShowOnlyTheirShare) {
  const Color c{0, 1, 0, 1};
  auto filled = [&](Rect r, FillMethod m, int origin, float amount) {
    Image& img = Panel("Fill", r, c);
    img.type = ImageType::Filled;
    img.fillMethod = m;
    img.fillOrigin = origin;
    img.fillAmount = amount;
  };
  filled({0, 0, 200, 200}, FillMethod::Horizontal, 0, 0.5f);
  // Origin 1 fills from the right: a quarter of 250..450 is 400..450, so 430 is lit and 380 is
  // not. Filling from the left would light 250..300 and fail the first of these probes.
  filled({250, 0, 200, 200}, FillMethod::Horizontal, 1, 0.25f);
  filled({500, 0, 200, 200}, FillMethod::Vertical, 0, 0.25f);
  filled({0, 400, 200, 200}, FillMethod::Radial360, 0, 0.25f);
  target->Render();

  struct Probe {
    float x, y;
    bool lit;
  };
  // An unlit probe only has to differ from the fill's green. The radial image is centred on (100,
  // 500), so its lit probe at (150, 550) lies in the upper right quarter.
  for (const Probe& p : {Probe{50, 100, true}, Probe{150, 100, false},                           // left half
                         Probe{430, 100, true}, Probe{380, 100, false},                          // right quarter
                         Probe{600, 25, true}, Probe{600, 75, false},                            // bottom quarter
                         Probe{150, 550, true}, Probe{50, 550, false}, Probe{150, 450, false}})  // first quarter turn
    EXPECT_EQ(Is(Px(p.x, p.y), c), p.lit) << p.x << "," << p.y;
}

TEST_F(RenderUiTest, SpritesAndRawImagesShowTheirPartOfTheTexture) {
  // Quadrants: bottom-left red, bottom-right green, top-left blue, top-right white.
  auto tex = Texture2D::Create("quads", 4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      tex->SetPixel(
          x, y,
          y < 2 ? (x < 2 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1}) : (x < 2 ? Color{0, 0, 1, 1} : Color{1, 1, 1, 1}));
  Image& img = Panel("Sprite", {0, 0, 100, 100}, {1, 1, 1, 1});
  // The sprite's rectangle is in texels (x 2..4, y 0..2), while the uvRect below is in fractions
  // of the texture: x 0..0.5 and y 0.5..1.
  img.sprite = Sprite::Create(tex, Rect{2, 0, 2, 2}, {0.5f, 0.5f});
  RawImage& raw = Element("Raw", {200, 0, 100, 100}).AddComponent<RawImage>(tex);
  raw.uvRect = {0, 0.5f, 0.5f, 0.5f};
  RawImage& whole = Element("Whole", {400, 0, 100, 100}).AddComponent<RawImage>(tex);
  whole.color = {1, 1, 1, 0.5f};  // tinted by its colour's alpha
  target->Render();

  EXPECT_TRUE(Is(Px(50, 50), {0, 1, 0, 1}));   // the sprite's rect: bottom-right quadrant
  EXPECT_TRUE(Is(Px(250, 50), {0, 0, 1, 1}));  // uv: top-left quadrant
  // Each quadrant of this image is 50 pixels wide, so (425, 25) falls in the red one and (475, 75)
  // in the white one. At half alpha, red adds 0.5 to the red channel only; green and blue keep
  // just half the background.
  EXPECT_TRUE(Is(Px(425, 25), {0.5f + kBack.r * 0.5f, kBack.g * 0.5f, kBack.b * 0.5f, 1}, 0.04f));
  EXPECT_TRUE(Is(Px(475, 75), {0.5f + kBack.r * 0.5f, 0.5f + kBack.g * 0.5f, 0.5f + kBack.b * 0.5f, 1}, 0.04f));
}

TEST_F(RenderUiTest, ButtonsShowPressedAndDisabledLooks) {
  const Color c{0.2f, 0.8f, 0.4f, 1};
  Image& normal = Panel("Normal", {0, 0, 100, 100}, c);
  normal.gameObject().AddComponent<Button>();
  Image& held = Panel("Held", {200, 0, 100, 100}, c);
  Button& heldButton = held.gameObject().AddComponent<Button>();
  PointerEventData press;
  // No release follows, so the button is still held when the frame is drawn.
  heldButton.OnPointerDown(press);
  ASSERT_TRUE(heldButton.pressed());
  Image& off = Panel("Off", {400, 0, 100, 100}, c);
  off.gameObject().AddComponent<Button>().interactable = false;
  target->Render();

  EXPECT_TRUE(Is(Px(50, 50), c));
  EXPECT_TRUE(Is(Px(250, 50), {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, 1}));
  // The disabled look is darkened by 0.78 and then drawn at half alpha: green gives 0.8 * 0.78 *
  // 0.5 = 0.312, plus half the background's green.
  const Color dim{c.r * 0.78f * 0.5f + kBack.r * 0.5f, c.g * 0.78f * 0.5f + kBack.g * 0.5f,
                  c.b * 0.78f * 0.5f + kBack.b * 0.5f, 1};
  EXPECT_TRUE(Is(Px(450, 50), dim, 0.04f));
}

TEST_F(RenderUiTest, CanvasScalesWithTheScreen) {
  Screen::width = 1080;
  Screen::height = 1920;
  // The target has to be replaced as well, so that the picture has the size Screen now reports.
  target = std::make_unique<OffscreenTarget>(Screen::width, Screen::height);
  Panel("Red", {100, 100, 200, 200}, {1, 0, 0, 1});
  target->Render();
  EXPECT_TRUE(Is(Px(160, 160), {1, 0, 0, 1}));  // (100, 100) canvas units is (150, 150) pixels
  // The scale is 1080 / 720 = 1.5, so the panel's far corner at 300 units lands on pixel 450: 440
  // is inside and 460 outside. Drawn unscaled, the panel would end at 300.
  EXPECT_TRUE(Is(Px(440, 440), {1, 0, 0, 1}));
  EXPECT_TRUE(Is(Px(460, 460), kBack));
}

TEST_F(RenderUiTest, TranslucentFillsBlendedDirectlyMatchSdlsOwn) {
  Panel("Base", {0, 0, 720, 1280}, {0.3f, 0.6f, 0.9f, 1});
  Panel("Dim", {0, 0, 720, 1280}, {0, 0, 0, 0.88f});
  Panel("Odd", {10.6f, 20.4f, 333.3f, 77.7f}, {1, 0.5f, 0.25f, 0.37f});
  // Less than a pixel in both directions, x 700.9..701.3 and y 1279.5..1279.7: both ways of
  // drawing must round it to the same pixels, or to none.
  Panel("Tiny", {700.9f, 1279.5f, 0.4f, 0.2f}, {1, 1, 1, 0.5f});
  target->Render();
  // The same picture drawn by SDL alone, on a software renderer of our own.
  SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(plain);
  {
    // The inner scope ends the device and the frame renderer before the SDL renderer they draw
    // with is destroyed.
    SoftwareDevice device(sdl);
    FrameRenderer frame(device);
    frame.Render(720, 1280);
    // SDL may hold draw commands back in a queue; without the flush the surface could lack the
    // last of them when it is compared.
    SDL_RenderFlush(sdl);
  }
  const SDL_Surface* fast = target->surface();
  // Compares every byte, alpha included, with no tolerance. This needs both surfaces to have the
  // same size, pixel format and pitch.
  EXPECT_EQ(std::memcmp(fast->pixels, plain->pixels, static_cast<std::size_t>(plain->h * plain->pitch)), 0);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(plain);
}

TEST_F(RenderUiTest, StackedDimsOverTheSameRectangleAreBlendedOnceAsTheirSum) {
  Panel("Base", {0, 0, 720, 1280}, {0.8f, 0.4f, 1, 1});
  Panel("Dim", {0, 0, 720, 1280}, {0, 0, 0, 0.5f});
  Panel("Tint", {0, 0, 720, 1280}, {1, 0, 0, 0.25f});
  Panel("Elsewhere", {0, 0, 360, 640}, {0, 0, 1, 0.5f});
  target->Render();
  // Dim and Tint share a rectangle and count as one merge; Elsewhere has a different one and stays
  // separate. As a single layer the pair has alpha 1 - 0.5 * 0.75 = 0.625 and red 0.25 / 0.625 =
  // 0.4.
  EXPECT_EQ(target->frame().ui().merged(), 1);
  // One layer after the other: base * 0.5, then a quarter red over that.
  const Color once{0.4f * 0.75f + 0.25f, 0.2f * 0.75f, 0.5f * 0.75f, 1};
  // This point lies outside Elsewhere and shows about (0.55, 0.15, 0.375). The next one, (100,
  // 100), lies under its half blue and shows about (0.275, 0.075, 0.69).
  EXPECT_LT(ColorDistance(target->Pixel(600, 1200), once), 0.02f);
  EXPECT_LT(ColorDistance(target->Pixel(100, 100), Color{once.r * 0.5f, once.g * 0.5f, once.b * 0.5f + 0.5f, 1}),
            0.02f);
}

TEST_F(RenderUiTest, MasksClipEveryKindOfDrawingToWholePixelsOfTheirRectangles) {
  // A list's view, x 100..400 and y 400..900, with rows wider than it: a translucent fill, a plain
  // one, a radial fill (triangles), a texture and a line of text.
  GameObject& view = Element("View", {100, 400, 300, 500});
  view.AddComponent<RectMask2D>();
  // The translucent fill first: it is drawn straight into the surface, before SDL has drawn anything
  // under this clip.
  Panel("Dim", {-100, 120, 500, 60}, {1, 1, 1, 0.5f}, &view);
  // Like the other rows, it starts 100 left of the view and is 500 wide: it spans x 0..500 and
  // sticks out by 100 on both sides.
  Panel("Solid", {-100, 0, 500, 100}, {1, 0, 0, 1}, &view);
  Image& pie = Panel("Pie", {-100, 200, 500, 90}, {0, 1, 0, 1}, &view);
  pie.type = ImageType::Filled;
  pie.fillMethod = FillMethod::Radial360;
  // Just short of 1, so the shape is not a full rectangle, yet the probes at both ends of its
  // middle row are still covered.
  pie.fillAmount = 0.99f;
  Element("Picture", {-100, 310, 500, 80}, &view).AddComponent<RawImage>(Texture2D::Create("blue", 4, 4, {0, 0, 1, 1}));
  Text& label = Element("Label", {-100, 400, 500, 90}, &view).AddComponent<Text>("WWWWWWWWWW");
  label.fontSize = 80;
  label.color = {1, 1, 1, 1};
  // A mask inside a mask (x 450..650 and x 550..750 over y 100..300 and y 50..250): the overlap.
  GameObject& outer = Element("Outer", {450, 100, 200, 200});
  outer.AddComponent<RectMask2D>();
  GameObject& inner = Element("Inner", {100, -50, 200, 200}, &outer);
  inner.AddComponent<RectMask2D>();
  // Spans x 50..1050 and y -450..550, far beyond both masks, so the edges that show come from the
  // masks alone: x 550..650, y 100..250.
  Panel("Deep", {-500, -500, 1000, 1000}, {1, 1, 0, 1}, &inner);
  // Drawn after the masks, and clipped by none.
  Panel("After", {0, 1000, 720, 50}, {0, 1, 1, 1});
  target->Render();

  const Color dim{0.5f + kBack.r * 0.5f, 0.5f + kBack.g * 0.5f, 0.5f + kBack.b * 0.5f, 1};
  const struct {
    const char* what;
    float y;
    Color inside;
  } rows[] = {
      {"solid", 450, {1, 0, 0, 1}}, {"dim", 550, dim}, {"pie", 645, {0, 1, 0, 1}}, {"picture", 750, {0, 0, 1, 1}}};
  for (const auto& row : rows) {
    const float y = row.y;
    // The view covers pixels 100 to 399: the first and last of them must show the row, and their
    // neighbours 99 and 400 the bare background.
    EXPECT_TRUE(Is(Px(99, y), kBack)) << row.what;
    EXPECT_TRUE(Is(Px(100, y), row.inside, 0.04f)) << row.what;
    EXPECT_TRUE(Is(Px(399, y), row.inside, 0.04f)) << row.what;
    EXPECT_TRUE(Is(Px(400, y), kBack)) << row.what;
  }
  int ink = 0, outside = 0;
  for (int y = 800; y < 900; ++y)
    for (int x = 0; x < 720; ++x)
      if (Is(Px(static_cast<float>(x), static_cast<float>(y)), {1, 1, 1, 1}, 0.1f))
        ++(x >= 100 && x < 400 ? ink : outside);
  EXPECT_GT(ink, 500) << "the text shows in the view";
  EXPECT_EQ(outside, 0) << "and only there";

  EXPECT_TRUE(Is(Px(550, 100), {1, 1, 0, 1}));
  EXPECT_TRUE(Is(Px(649, 249), {1, 1, 0, 1}));
  // One pixel past each side of the overlap in turn: left, right, below and above.
  for (const Vector2 p : {Vector2{549, 150}, Vector2{650, 150}, Vector2{600, 99}, Vector2{600, 250}})
    EXPECT_TRUE(Is(Px(p.x, p.y), kBack)) << p.x << "," << p.y;
  EXPECT_TRUE(Is(Px(10, 1020), {0, 1, 1, 1}));
}

// A picture scaled up or down and cut by a mask shows, in the mask, exactly the pixels it shows
// uncut: it does not swim as it moves past the mask's edge.
TEST_F(RenderUiTest, AScaledPictureCutByAMaskKeepsItsPixels) {
  auto noise = Texture2D::Create("noise", 160, 240, {0, 0, 0, 1});
  unsigned seed = 1;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 160; ++x) {
      // Unsigned arithmetic wraps on overflow, so this gives the same noise on every run.
      // Neighbouring texels differ strongly, so sampling even one texel off is likely to change a
      // pixel.
      seed = seed * 1103515245u + 12345u;
      const float v = static_cast<float>((seed >> 16) & 255) / 255.0f;
      noise->SetPixel(x, y, {v, 1 - v, v * 0.5f, x % 3 == 0 ? 0.5f : 1});
    }
  const struct { float scale, alpha; } cases[] = {{0.7f, 1}, {1.14f, 1}, {2.5f, 1}, {1.14f, 0.6f}};
  for (const auto& c : cases) {
    GameObject& view = Element("View", {0, 0, 720, 1280});
    const Rect at{13.3f, 17.7f, 160 * c.scale, 240 * c.scale};
    // Tinted and faded, or (alpha -1) as it is.
    Element("Picture", at, &view).AddComponent<RawImage>(noise).color =
        c.alpha < 0 ? Color{1, 1, 1, 1} : Color{1, 0.8f, 0.9f, c.alpha};
    target->Render();
    std::vector<Color> uncut;
    for (int y = 0; y < 1280; ++y)
      for (int x = 0; x < 720; ++x) uncut.push_back(target->Pixel(x, y));
    // The mask over the lower left of the picture, its edges between texels.
    view.AddComponent<RectMask2D>();
    // Shrinks the view itself, whose bottom-left corner stays put, so the picture anchored there
    // does not move. At scale 2.5 the mask is 13.3 + 400 * 0.43 = 185.3 wide and 17.7 + 600 * 0.61
    // = 383.7 high.
    view.GetComponent<RectTransform>()->sizeDelta = {at.x + at.width * 0.43f, at.y + at.height * 0.61f};
    target->Render();
    // The view starts at (0, 0), so the loops can count from zero. Casting the size to int leaves
    // out a last column or row that the mask covers only in part.
    const Rect clip = ScreenRectOf(view);
    int changed = 0;
    for (int y = 0; y < static_cast<int>(clip.height); ++y)
      for (int x = 0; x < static_cast<int>(clip.width); ++x)
        changed += uncut[static_cast<std::size_t>(y * 720 + x)] != target->Pixel(x, y);
    EXPECT_EQ(changed, 0) << "scale " << c.scale << ", alpha " << c.alpha;
    EXPECT_TRUE(Is(Px(clip.width + 2, 100), kBack)) << "and nothing past the mask";
    // Otherwise this picture would still be drawn in the next case, showing through its
    // translucent texels and spoiling the check past the mask.
    view.SetActive(false);
  }
}

TEST_F(RenderUiTest, FullScreenAdCoversTheGameWithItsCountdownAndCloseButton) {
  Panel("Game", {0, 0, 720, 1280}, {1, 0, 0, 1});
  auto net = std::make_shared<SimulatedAdNetwork>();
  SimulatedFormat rewarded;
  // Shorter than the 0.2 advanced below, so the answer is due by then; it is asked for on the main
  // thread, and the check right after relies on the callback having stored the ad.
  rewarded.latency = 0.1;
  rewarded.thread = AnswerThread::Main;
  net->SetFormat(AdFormat::Rewarded, rewarded);
  Ads::SetService(net);
  std::shared_ptr<FullScreenAd> ad;
  net->Load(AdFormat::Rewarded, "test-unit", AdRequest{},
            [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = std::move(a); });
  net->Advance(0.2);
  ASSERT_TRUE(ad && ad->CanShowAd());
  ad->Show();
  ASSERT_TRUE(net->showing());
  target->Render();

  // Nothing of the game shows; the close button is lighter than the ad's background.
  int red = 0;
  // Samples every 16th pixel both ways, 45 x 80 points. The wide tolerance also counts a red that
  // is only slightly covered.
  for (int y = 0; y < 1280; y += 16)
    for (int x = 0; x < 720; x += 16) red += Is(Px(static_cast<float>(x), static_cast<float>(y)), {1, 0, 0, 1}, 0.2f);
  EXPECT_EQ(red, 0);
  const SDL_FRect close = OverlayRenderer::AdCloseButton(720, 1280);
  // The button's rectangle is measured from the top of the screen and Px from the bottom, hence
  // the flip. The point is 4 pixels in from the button's top-left corner.
  const Color button = Px(close.x + 4, 1280 - (close.y + 4));
  const Color background = Px(20, 640);
  EXPECT_GT(button.r, background.r + 0.1f);

  net->Close();
  net->Advance(0.1);
  EXPECT_FALSE(net->showing());
  target->Render();
  // The game's panel was never touched, so once the ad has gone the same scene shows red again at
  // the centre.
  EXPECT_TRUE(Is(Px(360, 640), {1, 0, 0, 1}));
}

}  // namespace
}  // namespace cr::test
