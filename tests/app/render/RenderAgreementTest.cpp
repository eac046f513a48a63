// The GL device and the software renderer draw the same frames of the real game alike: the stage
// under way (world, card, UI), the consent form over the loading scene, and the result screen with
// its stacked dims; UI under masks (the clip and the scissor) to the same pixels; and a small world
// of the shapes and poses the GL device draws its own way (mirrored, open, textured, curved). Needs
// a display with OpenGL (CI: Mesa's software GL under Xvfb, the ctest entry render.gl_agreement);
// without one the tests are skipped, unless
// CR_REQUIRE_GL is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "RenderFixture.h"
#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "app/render/FrameRenderer.h"
#include "app/render/GlDevice.h"
#include "app/render/GlTarget.h"
#include "app/render/OffscreenTarget.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/runner/Player.h"

namespace cr::test {
namespace {

// How far two pictures are apart: the mean difference per channel (0..255) and the share of pixels
// where some channel differs by more than kOff.
struct Difference {
  double meanPerChannel = 0;
  double shareOff = 0;
};
constexpr int kOff = 32;

Difference Compare(const SDL_Surface* a, const SDL_Surface* b) {
  Difference d;
  long long sum = 0, off = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* pa = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
    const auto* pb = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {  // B, G, R of ARGB8888
        const int diff = std::abs(pa[x * 4 + c] - pb[x * 4 + c]);
        sum += diff;
        worst = std::max(worst, diff);
      }
      off += worst > kOff;
    }
  }
  const double pixels = static_cast<double>(a->w) * a->h;
  d.meanPerChannel = static_cast<double>(sum) / (pixels * 3);
  d.shareOff = static_cast<double>(off) / pixels;
  return d;
}

// The tolerance the two renderers keep.
constexpr double kMaxMeanPerChannel = 2.0;
constexpr double kMaxShareOff = 0.02;

// A GL target beside the fixture's software one, or why there is none.
std::unique_ptr<GlTarget> MakeGl(std::string& why) {
  auto gl = std::make_unique<GlTarget>(Screen::width, Screen::height);
  if (!gl->ok()) {
    why = gl->error();
    return nullptr;
  }
  return gl;
}

void DumpPair(const std::string& what, const OffscreenTarget& soft, const GlTarget& gl) {
  if (const char* dir = std::getenv("CR_RENDER_DUMP_DIR")) {
    std::string e;
    soft.SavePng(std::string(dir) + "/" + what + "-soft.png", e);
    gl.SavePng(std::string(dir) + "/" + what + "-gl.png", e);
  }
}

class RenderAgreementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Screen::Reset();
    gl = std::make_unique<GlTarget>(Screen::width, Screen::height);
    if (!gl->ok()) {
      if (std::getenv("CR_REQUIRE_GL")) FAIL() << "no GL: " << gl->error();
      GTEST_SKIP() << "no GL here (" << gl->error() << ")";
    }
    soft = std::make_unique<OffscreenTarget>(Screen::width, Screen::height);
    ASSERT_TRUE(soft->ok()) << soft->error();
  }
  void TearDown() override {
    loop.reset();
    launcher.reset();
    soft.reset();
    gl.reset();
    Engine::Reset();  // what a test built by hand goes with it
  }

  void Launch(bool consentForm) {
    LaunchOptions o;
    o.savePath = ":memory:";
    o.seed = 7;
    o.mute = true;
    if (!consentForm) o.platform.push_back(PlatformSetting{"consent", {"region=other"}});
    o.ads.push_back(AdsSetting{"appopen", {"nofill"}});  // no app-open ad over the start
    launcher = std::make_unique<Launcher>(o);
    launcher->SetNetwork(true);
    std::string error;
    ASSERT_TRUE(launcher->OpenStore(error)) << error;
    launcher->Launch();
    loop = std::make_unique<HeadlessLoop>(*launcher);
  }
  void RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) loop->Tick();
    ASSERT_TRUE(done());
  }

  void ExpectAgreement(const std::string& what) {
    soft->Render();
    gl->Render();
    const Difference d = Compare(soft->surface(), gl->surface());
    DumpPair(what, *soft, *gl);
    RecordProperty(what + "_mean", std::to_string(d.meanPerChannel));
    RecordProperty(what + "_off", std::to_string(d.shareOff));
    EXPECT_LE(d.meanPerChannel, kMaxMeanPerChannel) << what << " (" << gl->description() << ")";
    EXPECT_LE(d.shareOff, kMaxShareOff) << what << " (" << gl->description() << ")";
    std::cout << what << ": mean difference " << d.meanPerChannel << " per channel, " << d.shareOff * 100
              << " % of pixels off\n";
  }

  std::unique_ptr<GlTarget> gl;
  std::unique_ptr<OffscreenTarget> soft;
  std::unique_ptr<Launcher> launcher;
  std::unique_ptr<HeadlessLoop> loop;
};

TEST_F(RenderAgreementTest, StageUnderWayAndResultScreen) {
  Launch(false);
  RunUntil([] { return SceneManager::GetActiveScene().name == "GameScene" && !Application::isPaused(); }, 40);
  launcher->SetAutopilot(true);
  loop->Run(150);
  ExpectAgreement("stage");
  // The finish: the podium, the card held up and the confetti in the air.
  RunUntil([] { return Player::Instance() && !Player::Instance()->IsStart; }, 60);
  loop->Run(50);
  ExpectAgreement("finish");
  RunUntil(
      [] {
        const GameObject* ending = Engine::Get().FindIncludingInactive("EngindUI");
        return ending && ending->activeInHierarchy();
      },
      60);
  loop->Run(90);  // the screen's own entrance settles
  ExpectAgreement("result");
}

TEST_F(RenderAgreementTest, ConsentFormOverTheLoadingScene) {
  Launch(true);
  loop->Run(120);
  ExpectAgreement("consent");
}

TEST_F(RenderAgreementTest, MaskedUiIsClippedToTheSamePixels) {
  Engine::Reset();
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  auto element = [](const std::string& name, GameObject& parent, Rect r) -> GameObject& {
    GameObject& go = GameObject::Create(name, parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.sizeDelta = {r.width, r.height};
    rt.SetAnchoredPosition({r.x, r.y});
    return go;
  };
  // A view at x 100.4..400.6 (the clip rounds to 100..401), rows wider than it of each kind of
  // drawing, and a mask inside it over its upper right.
  GameObject& view = element("View", canvas, {100.4f, 400, 300.2f, 500});
  view.AddComponent<RectMask2D>();
  element("Dim", view, {-100, 120, 500, 60}).AddComponent<Image>().color = {1, 1, 1, 0.5f};
  element("Solid", view, {-100, 0, 500, 100}).AddComponent<Image>().color = {1, 0, 0, 1};
  Image& pie = element("Pie", view, {-100, 200, 500, 90}).AddComponent<Image>();
  pie.type = ImageType::Filled;
  pie.fillMethod = FillMethod::Radial360;
  pie.fillAmount = 0.99f;
  // A picture scaled up, cut by the view's left and right edges between texels.
  auto noise = Texture2D::Create("noise", 64, 16, {0, 0, 0, 1});
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) noise->SetPixel(x, y, {(x * 7 + y * 3) % 5 / 4.0f, (x + y) % 2 * 1.0f, 0.5f, 1});
  element("Picture", view, {-100.3f, 310, 500.6f, 80}).AddComponent<RawImage>(noise);
  Text& label = element("Label", view, {-100, 400, 500, 90}).AddComponent<Text>("WWWWWWWWWW");
  label.fontSize = 80;
  GameObject& inner = element("Inner", view, {200, 250, 300, 300});
  inner.AddComponent<RectMask2D>();
  element("Deep", inner, {-50, -50, 400, 400}).AddComponent<Image>().color = {1, 1, 0, 0.7f};
  ExpectAgreement("masks");
  // The edges, pixel for pixel.
  for (const int y : {450, 550, 645, 750, 700, 899, 900})
    for (const int x : {99, 100, 300, 301, 400, 401}) {
      const Color a = soft->Pixel(x, y), b = gl->Pixel(x, y);
      EXPECT_LT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.05f) << x << "," << y;
    }
}

// The fixture's stage with what the GL device draws its own way: a mirrored box (its faces wind the
// other way round), a box turned and stretched (its normals), a sphere and a cylinder (triangle
// meshes), an open textured quad seen from its back, and the road running under the camera (cut
// by the near plane).
class RenderAgreementWorldTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    std::string why;
    gl = MakeGl(why);
    if (!gl) {
      if (std::getenv("CR_REQUIRE_GL")) FAIL() << "no GL: " << why;
      GTEST_SKIP() << "no GL here (" << why << ")";
    }
  }
  void TearDown() override {
    gl.reset();
    RenderTest::TearDown();
  }
  std::unique_ptr<GlTarget> gl;
};

TEST_F(RenderAgreementWorldTest, MirroredStretchedCurvedAndOpenShapesLookAsInTheSoftwareRenderer) {
  BuildStage();
  Box("Mirrored", {-7, 2.5f, 10}, {-3, 3, 3}, {0.2f, 0.8f, 0.3f, 1});
  GameObject& turned = Box("Turned", {7, 3, 12}, {2, 4, 1.5f}, {0.9f, 0.6f, 0.2f, 1});
  turned.transform().SetLocalEulerAngles({30, 40, 20});
  Box("Ball", {-6, 3, 22}, {4, 4, 4}, {0.8f, 0.3f, 0.8f, 1}, nullptr, PrimitiveMesh::Sphere);
  Box("Drum", {6, 2, 24}, {3, 4, 3}, {0.3f, 0.6f, 0.9f, 1}, nullptr, PrimitiveMesh::Cylinder);
  // Four colours, one a quarter: which way round the picture is shows at each quarter's centre.
  const Color quarter[4] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.8f, 0.1f, 1}, {0.1f, 0.2f, 0.9f, 1}, {0.9f, 0.9f, 0.2f, 1}};
  auto quarters = Texture2D::Create("quarters", 8, 8, Color{1, 1, 1, 1});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) quarters->SetPixel(x, y, quarter[x / 4 + y / 4 * 2]);
  GameObject& sign = Box("Sign", {0, 12, 40}, {10, 6, 1}, {1, 1, 1, 1}, nullptr, PrimitiveMesh::Quad);
  sign.GetComponent<MeshRenderer>()->sharedMaterial->SetTexture("_MainTex", quarters);
  sign.transform().SetLocalEulerAngles({0, 160, 0});  // its back to the camera, at a slant

  target->Render();
  gl->Render();
  DumpPair("world", *target, *gl);
  ASSERT_TRUE(gl->device().DrawsWorld()) << gl->device().worldError();
  EXPECT_GT(gl->frame().world().stats().meshes, 0);

  const Difference d = Compare(target->surface(), gl->surface());
  std::cout << "world: mean difference " << d.meanPerChannel << " per channel, " << d.shareOff * 100
            << " % of pixels off\n";
  EXPECT_LE(d.meanPerChannel, kMaxMeanPerChannel);
  EXPECT_LE(d.shareOff, kMaxShareOff);
  // Each shape's face towards the camera, lit alike: a culled or wrongly lit face would differ by
  // far more than the edges do.
  std::vector<Vector3> faces = {Vector3(-7, 2.5f, 8.4f), Vector3(7, 3, 12), Vector3(-6, 3, 20.2f),
                                Vector3(6, 2.5f, 22.6f), Vector3(4, 0, 6)};
  for (const Vector2 q :
       {Vector2(-0.25f, -0.25f), Vector2(0.25f, -0.25f), Vector2(-0.25f, 0.25f), Vector2(0.25f, 0.25f)})
    faces.push_back(Vector3(sign.transform().localToWorld() * Vector4(q.x, q.y, 0, 1)));
  for (const Vector3 p : faces) {
    const Vector2 at = OnScreen(p);
    const Color want = target->Pixel(at);
    const Color got = gl->Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_LT(ColorDistance(want, got), 0.06f) << "at " << p.x << "," << p.y << "," << p.z;
  }
}

TEST_F(RenderAgreementWorldTest, GatesSideBySideDrawTheirPanelsInOneCallAndTheirLabelsInAnother) {
  cameraObject = &GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  camera = &cameraObject->AddComponent<Camera>();
  camera->backgroundColor = kSky;
  cameraObject->transform().SetPosition({0, 6, -14});
  cameraObject->transform().SetLocalEulerAngles({10, 0, 0});
  // Four gates in a row, each label on its own panel, and one nearer panel across the first
  // gate's label: it must still be drawn over that label.
  for (int i = 0; i < 4; ++i) {
    GameObject& g = GameObject::Create("Gate" + std::to_string(i));
    g.transform().SetPosition({-9 + 6 * static_cast<float>(i), 0, 30});
    Box("Panel", {0, 5, 0}, {5, 8, 0.3f}, {0.2f, 0.55f, 1, 0.45f}, &g.transform());
    TextMesh& label = GameObject::Create("Label", g).AddComponent<TextMesh>(i % 2 ? "+25" : "x2");
    label.characterSize = 2.5f;
    label.color = i == 3 ? Color{1, 0.9f, 0.2f, 1} : Color{1, 1, 1, 1};
    label.anchor = i == 1 ? TextAnchor::MiddleLeft : i == 2 ? TextAnchor::LowerRight : TextAnchor::MiddleCenter;
    label.gameObject().transform().SetLocalPosition({0, 5, -0.6f});
  }
  const Vector3 eye(0, 6, -14), firstLabel(-9, 5, 29.4f);
  Box("Near", eye + (firstLabel - eye) * (34 / 43.4f), {3, 3, 0.3f}, {1, 0.3f, 0.2f, 0.6f});

  target->Render();
  gl->Render();
  DumpPair("gates", *target, *gl);
  ASSERT_TRUE(gl->device().DrawsWorld()) << gl->device().worldError();
  const Difference d = Compare(target->surface(), gl->surface());
  std::cout << "gates: mean difference " << d.meanPerChannel << " per channel, " << d.shareOff * 100
            << " % of pixels off\n";
  EXPECT_LE(d.meanPerChannel, kMaxMeanPerChannel);
  EXPECT_LE(d.shareOff, kMaxShareOff);
  // The near panel tints the first label under it: no white glyph shows there.
  const Vector2 over = OnScreen(firstLabel);
  int white = 0, soft = 0;
  for (int y = -20; y <= 20; ++y)
    for (int x = -30; x <= 30; ++x) {
      const int px = static_cast<int>(over.x) + x, py = static_cast<int>(over.y) + y;
      auto isWhite = [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
      white += isWhite(gl->Pixel(px, py));
      soft += isWhite(target->Pixel(px, py));
    }
  EXPECT_EQ(soft, 0);
  EXPECT_EQ(white, 0) << "the first label is drawn over the nearer panel";
  // The panels, the labels (one atlas texture), the near panel.
  EXPECT_EQ(gl->frame().world().stats().drawCalls, 3);
  EXPECT_EQ(gl->frame().text().texturesMade(), 1);
}

TEST_F(RenderAgreementTest, PanelsAndTheirTextShareOneDrawCall) {
  Engine::Reset();
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  auto element = [&canvas](const std::string& name, Rect r) -> GameObject& {
    GameObject& go = GameObject::Create(name, canvas);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.sizeDelta = {r.width, r.height};
    rt.SetAnchoredPosition({r.x, r.y});
    return go;
  };
  // A dialog's look: opaque and translucent panels, each with its label, one over the other.
  element("Back", {0, 0, 720, 1280}).AddComponent<Image>().color = {0.1f, 0.1f, 0.15f, 1};
  for (int i = 0; i < 6; ++i) {
    const float y = 200 + static_cast<float>(i) * 150;
    element("Panel" + std::to_string(i), {80, y, 560, 120}).AddComponent<Image>().color =
        i % 2 == 0 ? Color{0.25f, 0.45f, 0.9f, 1} : Color{1, 1, 1, 0.4f};
    Text& label =
        element("Label" + std::to_string(i), {80, y, 560, 120}).AddComponent<Text>("Choice " + std::to_string(i));
    label.fontSize = 48;
    label.bold = i % 2 == 0;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = {1, 1, 1, 1};
  }
  ExpectAgreement("panels and text");
  gl->Render(false);              // the glyphs are in the atlas now: none is sent in the middle of the frame
  EXPECT_EQ(gl->drawCalls(), 1);  // it was one call a panel and one a label
}

}  // namespace
}  // namespace cr::test
