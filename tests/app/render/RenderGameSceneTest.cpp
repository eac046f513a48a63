// The real "GameScene", launched as the game launches (loading scene first), photographed off-screen
// two seconds into stage 0. Probes look where the camera puts things, with colours taken from the
// scene itself (materials, labels, the card's texture), so the content may change its looks freely.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "app/render/AnimatorPose.h"
#include "app/render/OffscreenTarget.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Spline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/UIManager.h"
#include "game/runner/Gate.h"
#include "tests/support/HeadlessOptions.h"

namespace cr::test {
namespace {

float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class RenderGameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
      Screen::Reset();
      LaunchOptions o = HeadlessOptions(7);
      // A player online and where no consent form covers the stage, on any machine.
      o.platform.push_back(PlatformSetting{"consent", {"region=other"}});
      launcher = std::make_unique<Launcher>(o);
      launcher->SetNetwork(true);
      std::string error;
      ASSERT_TRUE(launcher->OpenStore(error)) << error;
      launcher->Launch();
      loop = std::make_unique<HeadlessLoop>(*launcher);
      for (int i = 0; i < 60 * 20 && SceneManager::GetActiveScene().name != "GameScene"; ++i) loop->Tick();
      ASSERT_EQ(SceneManager::GetActiveScene().name, "GameScene");
      // The app-open ad that greets the player pauses the game until it closes by itself.
      for (int i = 0; i < 60 * 30 && Application::isPaused(); ++i) loop->Tick();
      ASSERT_FALSE(Application::isPaused());
      target = std::make_unique<OffscreenTarget>(Screen::width, Screen::height);
      ASSERT_TRUE(target->ok()) << target->error();
  }
  void TearDown() override {
    target.reset();
    loop.reset();
    launcher.reset();
  }

  void RunSeconds(double s) { loop->Run(static_cast<long long>(s * 60 + 0.5)); }

  // The runner's own motion (a pick-up swell, a hop) moves the card off its transform; wait it out.
  void WaitForRunnerAtRest(GameObject& runner) {
    const Animator* anim = runner.GetComponent<Animator>();
    for (int i = 0;
         i < 120 && anim && AnimatorPose::WorldOffset(*anim, runner.transform(), Time::time) != Matrix4(1.0f); ++i)
      loop->Tick();
  }

  Vector2 OnScreen(const Camera& cam, Vector3 world) const {
    const Vector3 s = cam.WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  bool Visible(const Camera& cam, Vector3 world) const {
    const Vector3 s = cam.WorldToScreenPoint(world);
    return s.z > 1 && s.x > 20 && s.y > 20 && s.x < static_cast<float>(Screen::width) - 20 &&
           s.y < static_cast<float>(Screen::height) - 20;
  }

  std::vector<std::uint8_t> Snapshot() const {
    const SDL_Surface* s = target->surface();
    const auto* p = static_cast<const std::uint8_t*>(s->pixels);
    return {p, p + static_cast<std::ptrdiff_t>(s->h * s->pitch)};
  }

  std::unique_ptr<Launcher> launcher;
  std::unique_ptr<HeadlessLoop> loop;
  std::unique_ptr<OffscreenTarget> target;
};

TEST_F(RenderGameSceneTest, TrackGateLabelAndCardAreDrawnWhereTheCameraPutsThem) {
  RunSeconds(1.5);  // short of the first pair of gates, which passes the camera at two seconds
  GameObject* runner = Engine::Get().Find("Player");
  ASSERT_NE(runner, nullptr);
  WaitForRunnerAtRest(*runner);
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const auto* follower = runner->GetComponent<SplineFollower>();
  ASSERT_TRUE(follower && follower->spline);
  ASSERT_GT(follower->distance, 10) << "the runner should be on its way by now";
  target->Render();
  if (const char* dump = std::getenv("CR_RENDER_DUMP")) {
    std::string e;
    target->SavePng(dump, e);
  }

  // The card the runner carries: what is on screen at points of the card is its texture there.
  GameObject* card = Engine::Get().FindIncludingInactive("Player/Body/CardHolder/Card");
  ASSERT_NE(card, nullptr);
  const auto* raw = card->GetComponent<RawImage>();
  ASSERT_TRUE(raw && raw->texture);
  const Rect r = card->GetComponent<RectTransform>()->rect();
  int matches = 0, probes = 0;
  Rect cardOnScreen{1e9f, 1e9f, 0, 0};
  for (float u = 0.3f; u <= 0.71f; u += 0.1f)
    for (float v = 0.3f; v <= 0.71f; v += 0.1f) {
      const Vector3 world = card->transform().TransformPoint({r.x + u * r.width, r.y + v * r.height, 0});
      ASSERT_TRUE(Visible(*cam, world));
      // The card is drawn smaller than its picture, so a screen pixel shows one of a few texels
      // around the probe: any of them counts.
      const int tx = static_cast<int>(u * static_cast<float>(raw->texture->width));
      const int ty = static_cast<int>(v * static_cast<float>(raw->texture->height));
      const Color got = target->Pixel(OnScreen(*cam, world));
      bool match = false;
      for (int dy = -3; dy <= 3 && !match; ++dy)
        for (int dx = -3; dx <= 3 && !match; ++dx)
          match = Distance(got, raw->texture->GetPixel(tx + dx, ty + dy)) < 0.12f;
      ++probes;
      if (match) ++matches;
    }
  EXPECT_GE(matches, probes * 8 / 10) << matches << " of " << probes << " card probes show the card's texture";
  for (Vector2 corner : {Vector2(r.x, r.y), Vector2(r.x + r.width, r.y + r.height)}) {
    const Vector2 s = OnScreen(*cam, card->transform().TransformPoint({corner.x, corner.y, 0}));
    cardOnScreen.x = std::min(cardOnScreen.x, s.x);
    cardOnScreen.y = std::min(cardOnScreen.y, s.y);
    cardOnScreen.width = std::max(cardOnScreen.width, s.x);
    cardOnScreen.height = std::max(cardOnScreen.height, s.y);
  }
  auto overCard = [&](Vector2 p) {
    return p.x > cardOnScreen.x - 30 && p.x < cardOnScreen.width + 30 && p.y > cardOnScreen.y - 30 &&
           p.y < cardOnScreen.height + 30;
  };

  // The track: beside the runner's line, short of the next gate (whose panel would cover it), the
  // road segment's own colour, lit.
  std::vector<GameObject*> props;
  float nearestGateZ = 1e9f;
  for (GameObject* go : Engine::Get().AllObjects(false)) {
    if (go->GetComponent<Gate>()) {
      const float z = cam->WorldToScreenPoint(go->transform().position()).z;
      if (z > 0) nearestGateZ = std::min(nearestGateZ, z);
    }
    if (go->name == "Gem" || go->name == "Trap" || go->name == "TrapBtn" || go->name == "JumpPad") props.push_back(go);
  }
  int roadProbes = 0;
  for (float ahead : {-6.0f, 0.0f, 6.0f, 12.0f})
    for (float side : {-10.0f, 10.0f, -5.0f, 5.0f}) {
      const SplineSample s = follower->spline->Evaluate(follower->distance + ahead);
      const Vector3 p = s.position + s.right * (side + follower->motion.offset.x);
      bool clear = Visible(*cam, p) && !overCard(OnScreen(*cam, p)) && cam->WorldToScreenPoint(p).z < nearestGateZ - 1;
      for (GameObject* go : props) clear = clear && glm::length(go->transform().position() - p) > 6;
      if (!clear) continue;
      const GameObject* segment = nullptr;
      for (GameObject* go : Engine::Get().AllObjects(false))
        if (go->name == "RoadSegment" && (!segment || glm::length(go->transform().position() - p) <
                                                          glm::length(segment->transform().position() - p)))
          segment = go;
      ASSERT_NE(segment, nullptr);
      const Color road = segment->GetComponent<MeshRenderer>()->sharedMaterial->color;
      const Color got = target->Pixel(OnScreen(*cam, p));
      // Lit: the material's colour times one brightness between the ambient and full light.
      const float k = got.r / road.r;
      EXPECT_GT(k, 0.5f) << "ahead " << ahead << " side " << side;
      EXPECT_LT(k, 1.02f) << "ahead " << ahead << " side " << side;
      EXPECT_NEAR(got.g, road.g * k, 0.02f) << "ahead " << ahead << " side " << side;
      EXPECT_NEAR(got.b, road.b * k, 0.02f) << "ahead " << ahead << " side " << side;
      ++roadProbes;
    }
  EXPECT_GE(roadProbes, 4);

  // The nearest gate ahead that is not behind the card: its value label in the label's colour.
  const TextMesh* label = nullptr;
  float best = 1e9f;
  for (GameObject* go : Engine::Get().AllObjects(false)) {
    if (!go->GetComponent<Gate>() || go->transform().childCount() == 0) continue;
    const auto* tm = ChildAt(go->transform(), Gate::kLabelChild).gameObject().GetComponent<TextMesh>();
    if (!tm || tm->text.empty()) continue;
    const Vector3 at = tm->transform().position();
    const float z = cam->WorldToScreenPoint(at).z;
    if (!Visible(*cam, at) || overCard(OnScreen(*cam, at)) || z > best) continue;
    best = z;
    label = tm;
  }
  ASSERT_NE(label, nullptr) << "no gate label in view";
  const Vector2 centre = OnScreen(*cam, label->transform().position());
  int inked = 0;
  for (int dy = -25; dy <= 25; ++dy)
    for (int dx = -45; dx <= 45; ++dx)
      if (Distance(target->Pixel(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy), label->color) <
          0.15f)
        ++inked;
  EXPECT_GT(inked, 15) << "label '" << label->text << "' at " << centre.x << "," << centre.y;
}

TEST_F(RenderGameSceneTest, TheStageLabelDoesNotShowThroughTheResultScreensTitle) {
  GameObject* label = Engine::Get().FindIncludingInactive("StageText");
  ASSERT_NE(label, nullptr);
  Text* text = label->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  ASSERT_NE(UIManager::Instance(), nullptr);
  for (Ref<GameObject> screen : {UIManager::Instance()->EngindUI, UIManager::Instance()->EndingUITwo}) {
    ASSERT_TRUE(screen);
    screen->SetActive(true);
    RunSeconds(0.5);
    // The same picture with and without the label's text: under the screen they must not differ.
    const std::string shown = text->text;
    target->Render();
    const std::vector<std::uint8_t> with = Snapshot();
    text->text = "";
    target->Render();
    const std::vector<std::uint8_t> without = Snapshot();
    text->text = shown;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < with.size(); i += 4) differ += std::memcmp(&with[i], &without[i], 4) != 0;
    EXPECT_EQ(differ, 0u) << screen->name << ": the label \"" << shown << "\" shows through";
    screen->SetActive(false);
  }
}

TEST_F(RenderGameSceneTest, TwoMomentsOfTheRunDiffer) {
  RunSeconds(2);
  target->Render();
  const std::vector<std::uint8_t> first = Snapshot();
  RunSeconds(1);
  target->Render();
  const std::vector<std::uint8_t> second = Snapshot();
  ASSERT_EQ(first.size(), second.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < first.size(); i += 4) changed += std::memcmp(&first[i], &second[i], 4) != 0;
  EXPECT_GT(changed, first.size() / 4 / 10) << "the road moves under the camera: most of the picture changes";
}

}  // namespace
}  // namespace cr::test
