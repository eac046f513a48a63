/*
 * Builds small 3D scenes, renders them into an off-screen target and checks the resulting pixels
 * at places where the camera projects known world points. Each test sets up scene state first,
 * then calls Render, then reads pixels, so a change to a transform, flag or clock shows only after
 * another Render. Time::time is set by hand, which puts a hop or a particle burst at a chosen
 * instant. Colours are mostly judged by loose ranges or by counting pixels in a square, because
 * lighting and smoothed glyph edges shift the exact values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <SDL_image.h>

#include "RenderFixture.h"
#include "app/render/AnimatorPose.h"
#include "app/render/FrameRenderer.h"
#include "app/render/Screenshot.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"

namespace cr::test {
namespace {

// Looks at a square of 2 * radius + 1 pixels a side around the centre, whose fraction is cut off:
// radius 40 gives 81 x 81 = 6561 samples. It does no clipping, so coordinates past the picture's
// edge go to Pixel as they are.
int CountNear(const OffscreenTarget& t, Vector2 centre, int radius, const auto& pred) {
  int n = 0;
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x)
      if (pred(t.Pixel(static_cast<int>(centre.x) + x, static_cast<int>(centre.y) + y))) ++n;
  return n;
}

// Compares neighbouring channels only and says nothing of brightness: black passes too, which is
// why the road check also asks for c.r > 0.3.
bool Grey(Color c) { return std::abs(c.r - c.g) < 0.04f && std::abs(c.g - c.b) < 0.04f; }
bool White(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool Red(Color c) { return c.r > 0.7f && c.g < 0.25f && c.b < 0.25f; }
// Cannot overlap with Red, which needs green below 0.25 where this needs it above 0.6; so the
// card's picture and its frame are told apart.
bool Gold(Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.3f; }

TEST_F(RenderTest, DrawsTrackGateLabelAndCardWhereTheCameraPutsThem) {
  BuildStage();
  target->Render();
  // With CR_RENDER_DUMP set to a path, the picture is saved there before any check runs, so it can
  // be looked at when one fails. The outcome of the save does not affect the test.
  if (const char* dump = std::getenv("CR_RENDER_DUMP")) {
    std::string e;
    target->SavePng(dump, e);
  }

  // The sky is the camera's background; the road is grey, lit from above.
  EXPECT_LT(ColorDistance(target->Pixel(360, 1275), kSky), 0.02f);
  for (Vector3 p : {Vector3(6, 0, 12), Vector3(-8, 0, 20), Vector3(14, 0, 60)}) {
    const Color c = At(p);
    EXPECT_TRUE(Grey(c) && c.r > 0.3f) << "road at " << p.x << "," << p.z << ": " << c.r << " " << c.g << " " << c.b;
  }
  // Off the road's edge the sky shows again.
  EXPECT_LT(ColorDistance(At({30, 0, 120}), kSky), 0.02f);

  // The gate's value: white glyphs around the label's place, on the bluish panel.
  const Vector2 label = OnScreen({0, 5, 29.4f});
  // A count, not one pixel, since the label's exact centre may fall between two strokes.
  EXPECT_GT(CountNear(*target, label, 40, White), 30);
  const Color panel = At({6, 8, 29.8f});
  EXPECT_GT(panel.b, panel.r + 0.2f);
  EXPECT_FALSE(White(panel));

  // The card picture on the holder, its frame drawn over the picture's edge.
  EXPECT_TRUE(Red(At({0, 4.5f, -1})));
  EXPECT_TRUE(Red(At({0.6f, 5.2f, -1})));
  // Red at x = 0.6 and gold at x = 1.0 place the picture's visible edge between the two; the next
  // check does the same upwards, between y = 4.5 and 6.0.
  EXPECT_TRUE(Gold(At({1.0f, 4.5f, -1})));
  EXPECT_TRUE(Gold(At({0, 6.0f, -1})));
}

TEST_F(RenderTest, WorldLabelsKeepTheirAnchorAndColourAndMakeNoTextureOfTheirOwn) {
  // Only a camera is made here, without BuildStage, so the labels created below are the only text
  // that can add to texturesMade.
  cameraObject = &GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  camera = &cameraObject->AddComponent<Camera>();
  camera->backgroundColor = kSky;
  struct Case {
    const char* text;
    TextAnchor anchor;
    Vector3 at;
    Color color;
  };
  const Case cases[] = {
      {"+25", TextAnchor::MiddleLeft, {-4, 3, 20}, {1, 0, 0, 1}},
      {"-10", TextAnchor::MiddleRight, {4, 3, 20}, {0, 1, 0, 1}},
      {"x2", TextAnchor::LowerCenter, {0, -3, 20}, {1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    TextMesh& label = GameObject::Create(c.text).AddComponent<TextMesh>(c.text);
    label.characterSize = 1.5f;
    label.anchor = c.anchor;
    label.color = c.color;
    label.gameObject().transform().SetPosition(c.at);
  }
  // A counter's worth of further strings: none of them is a texture of its own.
  for (int i = 0; i < 10; ++i) {
    // Ten more strings, "0 / 20" to "9 / 20", set from x = -8 to 6.4. With the three cases that
    // makes 13 different texts for a single texture.
    TextMesh& far = GameObject::Create("Far").AddComponent<TextMesh>(std::to_string(i) + " / 20");
    far.gameObject().transform().SetPosition({-8 + 1.6f * static_cast<float>(i), 14, 40});
  }
  target->Render();
  EXPECT_EQ(target->frame().text().texturesMade(), 1);

  for (const Case& c : cases) {
    const Vector2 a = OnScreen(c.at);
    // The starting extents lie outside the scanned window, so if no pixel matches, maxX stays
    // below minX and the ASSERT_GE stops the test before the extents are used.
    int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, full = 0;
    for (int y = -80; y <= 80; ++y)
      for (int x = -150; x <= 150; ++x) {
        const Color p = target->Pixel(static_cast<int>(a.x) + x, static_cast<int>(a.y) + y);
        // The wide limit lets smoothed glyph edges count towards the extents; the narrow one below
        // counts only pixels of the full colour.
        if (ColorDistance(p, c.color) > 0.6f) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y);
        full += ColorDistance(p, c.color) < 0.02f;
      }
    ASSERT_GE(maxX, minX) << c.text << " not drawn";
    EXPECT_GT(full, 50) << c.text << " is not in its colour";
    const int wide = maxX - minX;
    EXPECT_GT(wide, 40) << c.text;
    // Extents are offsets from the anchor's pixel. For centred text minX + maxX is twice the
    // centre's offset: -50 and 54 give 4, a centre 2 pixels off, and 6 allows 3. Offsets in y
    // count upwards, so text standing on its anchor has no negative minY.
    switch (c.anchor) {
      case TextAnchor::MiddleLeft: EXPECT_TRUE(minX >= -1 && minX <= 12) << c.text << " starts at " << minX; break;
      case TextAnchor::MiddleRight: EXPECT_TRUE(maxX <= 1 && maxX >= -12) << c.text << " ends at " << maxX; break;
      default:
        EXPECT_LE(std::abs(minX + maxX), 6) << c.text << " is not centred";
        EXPECT_GE(minY, 0) << c.text << " reaches below its anchor";
    }
  }
}

TEST_F(RenderTest, FollowsTheCameraRoll) {
  BuildStage();
  Box("Marker", {8, 1, 20}, {2, 2, 2}, {1, 0, 1, 1});
  // Lies off the picture, so that the first roll has something to be compared with.
  Vector2 previous(-1, -1);
  for (float roll : {0.0f, 18.0f, -17.5f}) {
    cameraObject->transform().SetLocalEulerAngles({18, 0, roll});
    target->Render();
    // Projected anew for each roll: the colour check ties the drawn picture to this projection,
    // and the distance check makes sure that the projection itself reacts to the roll.
    const Vector2 p = OnScreen({8, 1, 20});
    const Color c = target->Pixel(p);
    EXPECT_TRUE(c.r > 0.45f && c.b > 0.45f && c.g < 0.2f) << "roll " << roll;
    EXPECT_GT(glm::length(p - previous), 20.0f) << "roll " << roll << " does not move the marker";
    previous = p;
  }
}

TEST_F(RenderTest, JumpFlagLiftsTheRunnerButNotItsTransform) {
  BuildStage();
  Animator& anim = runner->AddComponent<Animator>();
  anim.controller = "Runner";
  anim.AddBool("Jump");
  // The clock is set before the flag, because the hop is timed from the moment the flag goes up.
  Time::time = 10;
  anim.SetBool("Jump", true);
  Time::time = 10 + AnimatorPose::kHopSeconds / 2;  // the top of the hop
  target->Render();
  // The picture has left its resting place and shows kHopHeight higher, while the holder's
  // transform still reads 4.5: the lift exists only in what is drawn.
  EXPECT_FALSE(Red(At({0, 4.5f, -1})));
  EXPECT_TRUE(Red(At({0, 4.5f + AnimatorPose::kHopHeight, -1})));
  EXPECT_FLOAT_EQ(holder->transform().position().y, 4.5f);

  // The game clears the flag 0.1 s after setting it; the hop goes on to its end, then it is over.
  anim.SetBool("Jump", false);
  // Now 1.5 * kHopSeconds after the flag was set, past the end of the hop.
  Time::time += AnimatorPose::kHopSeconds;
  target->Render();
  EXPECT_TRUE(Red(At({0, 4.5f, -1})));
}

TEST_F(RenderTest, ParticleBurstShowsWhilePlaying) {
  BuildStage();
  GameObject& fx = GameObject::Create("goodParticle");
  fx.transform().SetPosition({-8, 3, 12});
  ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
  ps.startColor = {0.1f, 1, 0.1f, 1};
  ps.startSize = 0.6f;
  ps.startSpeed = 3;
  ps.duration = 1;
  auto green = [](Color c) { return c.g > 0.7f && c.r < 0.4f && c.b < 0.4f; };
  Time::time = 5;
  ps.Play();
  // 0.2 s into a burst of 1 s; at speed 3 a particle has gone about 0.6 units, so it is looked for
  // around the emitter.
  Time::time = 5.2;
  target->Render();
  EXPECT_GT(CountNear(*target, OnScreen({-8, 3, 12}), 90, green), 20);
  Time::time = 6.5;  // the burst is over
  target->Render();
  // Zero also shows that nothing else in this square is green, so the earlier count came from the
  // particles.
  EXPECT_EQ(CountNear(*target, OnScreen({-8, 3, 12}), 90, green), 0);
}

TEST_F(RenderTest, SameStateGivesTheSamePixelsAndTheScreenshotHookSavesThem) {
  BuildStage();
  target->Render();
  OffscreenTarget other(Screen::width, Screen::height);
  other.Render();
  const SDL_Surface* a = target->surface();
  const SDL_Surface* b = other.surface();
  // memcmp reads this many bytes from both surfaces, row padding included, so the sizes must agree
  // first.
  ASSERT_EQ(a->h * a->pitch, b->h * b->pitch);
  EXPECT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->h * a->pitch)), 0);

  const std::string file = (std::filesystem::temp_directory_path() / "cardrunner_render_test.png").string();
  std::string error;
  ASSERT_TRUE(SaveScreenshot(file, error)) << error;
  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, Screen::width);
  EXPECT_EQ(png->h, Screen::height);
  SDL_FreeSurface(png);
  std::remove(file.c_str());

  // The folder does not exist, so saving must fail, and the message must name the path.
  EXPECT_FALSE(SaveScreenshot("/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace
}  // namespace cr::test

namespace cr::test {

TEST_F(RenderTest, AWindowSurfaceOfEitherByteOrderGetsTheSamePicture) {
  BuildStage();
  target->Render();
  // The first format keeps red in bits 16 to 23, the other two in bits 0 to 7. The raw bytes
  // therefore differ, and the pictures are compared through Pixel instead of memcmp.
  for (const Uint32 format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_XBGR8888}) {
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, Screen::width, Screen::height, 32, format);
    ASSERT_NE(window, nullptr);
    {
      // The target draws into the window's surface, which the test still owns; the inner block
      // ends the target before that surface is freed.
      OffscreenTarget on(window);
      ASSERT_TRUE(on.ok()) << on.error();
      on.Render();
      int worst = 0, off = 0;
      for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x) {
          const Color a = target->Pixel(x, y), b = on.Pixel(x, y);
          // The largest channel difference in steps of 1/255: 0.500 against 0.504 is 1.02, rounded
          // to 1, and counts as off.
          const int d = static_cast<int>(
              std::lround(255 * std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)})));
          worst = std::max(worst, d);
          off += d > 0;
        }
      EXPECT_EQ(off, 0) << SDL_GetPixelFormatName(format) << ", by up to " << worst;
    }
    SDL_FreeSurface(window);
  }
}

}  // namespace cr::test
