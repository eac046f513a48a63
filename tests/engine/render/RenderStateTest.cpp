#include <gtest/gtest.h>

#include "engine/Probe.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace cr::test {
namespace {

struct RenderStateTest : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    AudioSource::ClearPlayLog();
    AudioSource::onPlay = nullptr;
    AudioSource::onStop = nullptr;
  }
  void TearDown() override {
    AudioSource::onPlay = nullptr;
    AudioSource::onStop = nullptr;
    EngineTest::TearDown();
  }
};

TEST_F(RenderStateTest, MaterialChangesOnlyTheObjectThatAskedForIt) {
  auto cardBack = Texture2D::Create("back", 2, 2);
  auto picture = Texture2D::Create("picture", 2, 2);
  auto shared = Material::Create("Card", Color{}, cardBack);
  GameObject& templ = Engine::Get().CreateTemplate("Card");
  templ.AddComponent<MeshRenderer>(PrimitiveMesh::Quad, shared);

  GameObject& a = Instantiate(templ);
  GameObject& b = Instantiate(templ);
  MeshRenderer& ra = *a.GetComponent<MeshRenderer>();
  Material& own = ra.material();
  own.SetTexture("_MainTex", picture);

  EXPECT_EQ(&ra.material(), &own);  // one instance per renderer, not one per call
  EXPECT_EQ(ra.sharedMaterial->GetTexture("_MainTex"), picture);
  EXPECT_EQ(b.GetComponent<MeshRenderer>()->sharedMaterial, shared);
  EXPECT_EQ(shared->mainTexture, cardBack);
  EXPECT_EQ(templ.GetComponent<MeshRenderer>()->sharedMaterial, shared);

  // A copy of an object with its own material starts from that picture but changes its own copy.
  GameObject& c = Instantiate(a);
  MeshRenderer& rc = *c.GetComponent<MeshRenderer>();
  EXPECT_EQ(rc.sharedMaterial->mainTexture, picture);
  rc.material().SetTexture("_MainTex", cardBack);
  EXPECT_EQ(ra.sharedMaterial->mainTexture, picture);

  // Giving a renderer another shared material ends its instance: the next material() copies again.
  ra.sharedMaterial = shared;
  ra.material().color = Color{1, 0, 0, 1};
  EXPECT_EQ(shared->color, Color{});
}

TEST_F(RenderStateTest, AnimatorResetsToDefaultsAndIgnoresUnknownParameters) {
  GameObject& go = GameObject::Create("Runner");
  Animator& anim = go.AddComponent<Animator>();
  anim.AddBool("Evolution");
  anim.AddBool("Idle", true);
  Frames(3);
  anim.SetBool("Evolution", true);
  EXPECT_TRUE(anim.GetBool("Evolution"));
  EXPECT_DOUBLE_EQ(anim.LastChanged("Evolution"), Time::time);
  EXPECT_DOUBLE_EQ(anim.LastChanged("Idle"), -1);

  anim.SetEnabled(false);  // a disabled animator still keeps what it is told
  anim.SetBool("Idle", false);
  anim.SetEnabled(true);
  EXPECT_FALSE(anim.GetBool("Idle"));

  anim.Rebind();
  EXPECT_FALSE(anim.GetBool("Evolution"));
  EXPECT_TRUE(anim.GetBool("Idle"));

  const auto before = Debug::LastSeq();
  anim.SetBool("Evolutoin", true);
  EXPECT_FALSE(anim.GetBool("Evolutoin"));
  anim.SetBool("Evolutoin", true);
  EXPECT_FALSE(anim.HasParameter("Evolutoin"));
  int warnings = 0;
  for (const LogEntry& e : Debug::Since(before))
    warnings += e.level == LogLevel::Warning && e.text.find("'Evolutoin' does not exist") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(RenderStateTest, AudioPlaysForTheClipLengthAndIsLogged) {
  std::vector<std::pair<std::string, float>> mixed;
  int stops = 0;
  AudioSource::onPlay = [&](const AudioSource&, const AudioClip& c, float volume) {
    mixed.emplace_back(c.name, volume);
  };
  AudioSource::onStop = [&](const AudioSource&) { ++stops; };
  GameObject& go = GameObject::Create("Player");
  AudioSource& src = go.AddComponent<AudioSource>(AudioClip::Create("upSound", 0.5f));
  src.volume = 0.8f;

  src.Play();
  EXPECT_TRUE(src.isPlaying());
  Frames(20);  // 1/3 s
  EXPECT_TRUE(src.isPlaying());
  Frames(12);
  EXPECT_FALSE(src.isPlaying());

  src.mute = true;
  src.Play();  // silent, but it plays and counts
  EXPECT_TRUE(src.isPlaying());
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  src.Stop();  // stopping a stopped source tells the mixer nothing

  src.SetEnabled(false);
  src.Play();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_TRUE(Debug::Contains("Can not play a disabled audio source"));

  ASSERT_EQ(AudioSource::playCount(), 2);
  EXPECT_EQ(AudioSource::playLog()[0].object, "Player");
  EXPECT_EQ(AudioSource::PlayCount("upSound"), 2);
  EXPECT_TRUE(AudioSource::playLog()[1].mute);
  EXPECT_EQ(mixed, (std::vector<std::pair<std::string, float>>{{"upSound", 0.8f}, {"upSound", 0.0f}}));
  EXPECT_EQ(stops, 1);
}

TEST_F(RenderStateTest, PlayAndHapticRecordsStayBoundedOverALongRun) {
  // Both records used to grow by every sound and buzz of every stage (about 5 KB a stage).
  GameObject& go = GameObject::Create("Player");
  AudioSource& src = go.AddComponent<AudioSource>(AudioClip::Create("upSound", 0.5f));
  Haptics::Reset();
  const int n = static_cast<int>(AudioSource::kPlayLogSize) + 500;
  for (int i = 0; i < n; ++i) {
    src.Play();
    Haptics::LightImpact();
  }
  EXPECT_EQ(AudioSource::playLog().size(), AudioSource::kPlayLogSize);
  EXPECT_EQ(AudioSource::playCount(), n);
  EXPECT_EQ(Haptics::events().size(), Haptics::kEventLogSize);
  EXPECT_EQ(Haptics::count(), static_cast<std::size_t>(n));
  Haptics::Reset();
  EXPECT_EQ(Haptics::count(), 0u);
}

TEST_F(RenderStateTest, ParticleBurstPlaysOnActivationAndEndsAfterItsDuration) {
  GameObject& go = GameObject::Create("evoParticle");
  go.SetActive(false);
  ParticleSystem& ps = go.AddComponent<ParticleSystem>();
  ps.duration = 0.5f;
  EXPECT_EQ(ps.playCount(), 0);
  Frames(6);
  go.SetActive(true);  // switching the effect on shows its burst
  EXPECT_EQ(ps.playCount(), 1);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_DOUBLE_EQ(ps.playStartTime(), Time::time);
  Frames(31);
  EXPECT_FALSE(ps.isPlaying());
  ps.Play();  // an explicit play on an active object restarts it
  EXPECT_EQ(ps.playCount(), 2);
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(RenderStateTest, TexturePixelsAreAddressedFromTheBottomLeftAndStoredTopRowFirst) {
  auto t = Texture2D::Create("t", 3, 2, Color{0, 0, 1, 1});
  const auto rev = t->revision();
  t->SetPixel(0, 0, Color{1, 0, 0, 1});  // bottom-left
  t->SetPixel(2, 1, Color{0, 1, 0, 1});  // top-right
  t->SetPixel(3, 0, Color{1, 1, 1, 1});  // outside: ignored
  EXPECT_GT(t->revision(), rev);
  EXPECT_EQ(t->GetPixel(0, 0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t->GetPixel(-5, -5), (Color{1, 0, 0, 1}));  // clamped to the edge
  // Top row first: the top-right pixel is the third of the first row, the bottom-left starts row 2.
  EXPECT_EQ(t->pixels[2 * 4 + 1], 255);
  EXPECT_EQ(t->pixels[3 * 4 + 0], 255);
  EXPECT_EQ(t->pixels[0 * 4 + 2], 255);

  auto whole = Sprite::Create(t);
  EXPECT_EQ(whole->rect, (Rect{0, 0, 3, 2}));
  EXPECT_EQ(whole->name, "t");
  auto clipped = Sprite::Create(t, Rect{1, 1, 10, 10}, Vector2(0.5f, 0.5f));
  EXPECT_EQ(clipped->rect, (Rect{1, 1, 2, 1}));
}

TEST_F(RenderStateTest, MainCameraIsTheTaggedOneAndProjectsItsAxisToTheScreenCentre) {
  GameObject& other = GameObject::Create("Other");
  other.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), other.GetComponent<Camera>());  // no tagged camera: the first active one
  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  Camera& c = cam.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &c);
  cam.SetActive(false);
  EXPECT_EQ(Camera::main(), other.GetComponent<Camera>());
  cam.SetActive(true);

  cam.transform().SetPosition(Vector3(0, 5, -10));
  const Vector3 centre = c.WorldToScreenPoint(Vector3(0, 5, 10));
  EXPECT_NEAR(centre.x, Screen::width / 2.0f, 1e-3);
  EXPECT_NEAR(centre.y, Screen::height / 2.0f, 1e-3);
  EXPECT_NEAR(centre.z, 20, 1e-4);
  // A point at the top edge of a 60-degree view: tan(30) * distance above the axis.
  const Vector3 top = c.WorldToScreenPoint(Vector3(0, 5 + std::tan(glm::radians(30.0f)) * 20, 10));
  EXPECT_NEAR(top.y, Screen::height, 1e-2);
  const Vector3 back = c.ScreenToWorldPoint(Vector3(100, 200, 7));
  const Vector3 again = c.WorldToScreenPoint(back);
  EXPECT_NEAR(again.x, 100, 1e-3);
  EXPECT_NEAR(again.y, 200, 1e-3);
}

}  // namespace
}  // namespace cr::test

namespace cr::test {
namespace {

// A picture painted a row at a time, each row in the colour `shade`; counts the rows it painted.
std::shared_ptr<Texture2D> Later(const std::string& name, float shade, int group, int& rowsPainted) {
  auto t = Texture2D::Create(name, 4, 6);
  auto row = std::make_shared<int>(0);
  Texture2D::PaintLater(
      t,
      [row, shade, &rowsPainted](Texture2D& tex, int rows) {
        for (; rows > 0 && *row < tex.height; --rows, ++*row, ++rowsPainted)
          for (int x = 0; x < tex.width; ++x) tex.pixels[tex.Offset(x, *row) + 0] = math::ToByte(shade);
        return *row == tex.height;
      },
      group);
  return t;
}

TEST(PaintLaterTest, QueuedPicturesArePaintedInStepsOrWholeWhenReadAndALinesRestComesFirst) {
  while (Texture2D::PaintPending(1 << 20) > 0) {
  }
  int painted = 0;
  const auto a0 = Later("a0", 0.2f, 1, painted), b0 = Later("b0", 0.4f, 2, painted);
  const auto a1 = Later("a1", 0.6f, 1, painted), b1 = Later("b1", 0.8f, 2, painted);
  EXPECT_EQ(Texture2D::PaintPending(4), 4u);  // four rows of a0
  EXPECT_TRUE(a0->pending());
  EXPECT_EQ(painted, 4);
  const std::uint64_t before = b1->revision();
  // b1 is read: painted at once; its line's b0 goes before a0 in the queue.
  EXPECT_NEAR(b1->GetPixel(0, 5).r, 0.8f, 0.01f);
  EXPECT_FALSE(b1->pending());
  EXPECT_GT(b1->revision(), before);
  Texture2D::PaintPending(6);
  EXPECT_FALSE(b0->pending());
  EXPECT_TRUE(a0->pending());
  while (Texture2D::PaintPending(5) > 0) {
  }
  for (const auto& t : {a0, a1, b0}) EXPECT_FALSE(t->pending()) << t->name;
  EXPECT_EQ(painted, 4 * 6);  // every row once
  EXPECT_NEAR(a1->GetPixel(3, 0).r, 0.6f, 0.01f);
}

}  // namespace
}  // namespace cr::test
