// Text drawn from the glyph atlas against SDL_ttf's own rendering of the whole string (TextCache::Get),
// on the software device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/render/OffscreenTarget.h"
#include "app/render/TextCache.h"
#include "engine/core/Debug.h"

namespace cr::test {
namespace {

constexpr int kAtlasSide = 640;
// Red 20 and blue 40 both stay below the limit of 60 used when red and blue glyph pixels are
// counted; a brighter background would upset those counts.
constexpr SDL_Color kAtlasBackground{20, 24, 40, 255};

// Gives each test a fresh target, whose frame holds the text cache and the draw device that all
// helpers share. A failed assertion or a skip in SetUp keeps the test body from running, so tests
// use the target and the font without checking again.
class TextAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = std::make_unique<OffscreenTarget>(kAtlasSide, kAtlasSide);
    ASSERT_TRUE(target->ok()) << target->error();
    if (!text().hasFont()) GTEST_SKIP() << "no font on this machine";
  }
  TextCache& text() { return target->frame().text(); }
  DrawDevice& device() { return target->frame().device(); }

  // The picture's pixels after `draw`, over the background.
  template <typename F>
  std::vector<Uint32> Picture(F draw) {
    // The surface is read only after Flush, since drawing may be queued until then. The pixels are
    // copied out because the next Picture call draws over the same surface, and row by row because
    // a row may be longer than its pixels (pitch).
    device().Begin(kAtlasSide, kAtlasSide);
    device().Clear(kAtlasBackground);
    draw();
    device().Flush();
    SDL_Surface* s = target->surface();
    std::vector<Uint32> out(static_cast<std::size_t>(kAtlasSide) * kAtlasSide);
    for (int y = 0; y < kAtlasSide; ++y)
      for (int x = 0; x < kAtlasSide; ++x)
        out[static_cast<std::size_t>(y) * kAtlasSide + static_cast<std::size_t>(x)] =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
    return out;
  }
  static int Channel(Uint32 p, int shift) { return static_cast<int>((p >> shift) & 0xff); }
  // The largest difference among the three colour channels; the top byte is ignored. 0x141828
  // against 0x142028 gives 8, from the middle channel.
  static int Difference(Uint32 a, Uint32 b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
    return d;
  }
  // Pixels that differ from the background.
  static int Lit(const std::vector<Uint32>& picture, const SDL_Rect& r) {
    // The corner pixel stands for the background, so a drawing must leave it bare. The rectangle
    // has to lie within the picture, as nothing here clips it. The limit of 40 leaves out faint
    // glyph edges.
    const Uint32 back = picture[0];
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        if (Difference(picture[static_cast<std::size_t>(y) * kAtlasSide + static_cast<std::size_t>(x)], back) > 40) ++n;
    return n;
  }

  std::unique_ptr<OffscreenTarget> target;
};

struct TextCase {
  const char* name;
  std::string text;
  int pixels;
  bool bold;
  // Greatest line width in pixels; the cases without a limit pass 0, where only "\n" breaks a
  // line.
  int wrap;
  TextAlign align;
  SDL_Color color;
};

TEST_F(TextAtlasTest, StringsLookAsSdlTtfDrawsThemWholeInSizeBreaksAlignmentAndColour) {
  const std::vector<TextCase> cases = {
      {"one line", "HELLO", 80, false, 0, TextAlign::Center, {255, 255, 255, 255}},
      {"kerned pairs", "AVATAR To Wavy LTA", 44, false, 0, TextAlign::Left, {250, 210, 60, 255}},
      {"bold", "Sample ad", 84, true, 0, TextAlign::Center, {90, 40, 12, 255}},
      {"wrapped, centred",
       "We and our ad partners use data from this device to show you ads that fit",
       28,
       false,
       360,
       TextAlign::Center,
       {70, 74, 88, 255}},
      {"wrapped, right",
       "Closing now gives no reward at all, or so they say",
       26,
       false,
       220,
       TextAlign::Right,
       {200, 200, 220, 255}},
      {"wrapped, one short line", "OK", 32, true, 400, TextAlign::Left, {255, 255, 255, 255}},
      {"line breaks", "Line one\nsecond\n\nfourth line", 30, false, 0, TextAlign::Left, {240, 240, 240, 255}},
      {"line breaks, centred", "Paused\nEsc to go on", 40, true, 0, TextAlign::Center, {255, 255, 255, 255}},
      {"a word longer than the width", "Supercalifragilistic", 36, false, 150, TextAlign::Left, {255, 255, 255, 255}},
      {"beyond ASCII",
       "Gr\u00f6\u00dfe \u2605 \u00d7 caf\u00e9",
       36,
       false,
       0,
       TextAlign::Center,
       {255, 180, 180, 255}},
      {"spaces around", "  x  ", 40, false, 0, TextAlign::Center, {255, 255, 255, 255}},
      {"small", "Ver. 0.1.0 (12%)", 13, false, 0, TextAlign::Left, {160, 160, 170, 255}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextTexture whole = text().Get(c.text, c.pixels, c.bold, c.wrap, c.align, c.color);
    // Layout takes no colour, unlike Get: a run holds only the arrangement, and Draw is given the
    // colour.
    const TextRun* run = text().Layout(c.text, c.pixels, c.bold, c.wrap, c.align);
    ASSERT_NE(whole.texture, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->width, whole.width);
    EXPECT_EQ(run->height, whole.height);
    EXPECT_EQ(run->lineHeight, whole.lineHeight);
    // The whole texture already carries its colour, so it is copied with a white tint; the run is
    // drawn at the same 10, 10 with the case's own colour.
    const std::vector<Uint32> want = Picture([&] {
      device().Copy(whole.texture, nullptr,
                    SDL_FRect{10, 10, static_cast<float>(whole.width), static_cast<float>(whole.height)},
                    SDL_Color{255, 255, 255, 255}, Blend::Alpha);
    });
    const std::vector<Uint32> got = Picture([&] { text().Draw(*run, 10, 10, c.color); });
    int off = 0, worst = 0;
    double sum = 0;
    // Two measures work together: the mean over 409600 pixels must stay below 0.05, a sum below
    // 20480, which catches slight but widespread shifts, while at most 12 pixels may differ by
    // more than 32, which catches a misplaced glyph.
    for (std::size_t i = 0; i < want.size(); ++i) {
      const int d = Difference(want[i], got[i]);
      sum += d;
      worst = std::max(worst, d);
      if (d > 32) ++off;
    }
    // The same pixels but for the blending's rounding and where two glyphs overlap.
    EXPECT_LT(sum / static_cast<double>(want.size()), 0.05);
    EXPECT_LE(off, 12) << "worst difference " << worst;
    // Two empty pictures would also match, so some text must be visible.
    EXPECT_GT(Lit(got, SDL_Rect{10, 10, run->width, run->height}), 0);
  }
}

TEST_F(TextAtlasTest, AFrameOfManyTextsUsesOneTextureAndDrawsTheSameTextInAnyColour) {
  // i % 7 * 6 is (i % 7) * 6, giving seven sizes from 20 to 56, each both bold and plain. For i =
  // 8 the text is "Score 296" at size 26, bold.
  for (int i = 0; i < 60; ++i) {
    ASSERT_NE(text().Layout("Score " + std::to_string(i * 37), 20 + i % 7 * 6, i % 2 == 0), nullptr);
  }
  EXPECT_EQ(text().texturesMade(), 1);
  EXPECT_EQ(text().atlas().pages(), 1);
  // The same text, size and weight as i = 0 in the loop above.
  const TextRun* run = text().Layout("Score 0", 20, true);
  ASSERT_NE(run, nullptr);
  const std::vector<Uint32> red = Picture([&] { text().Draw(*run, 0, 0, {255, 0, 0, 255}); });
  const std::vector<Uint32> blue = Picture([&] { text().Draw(*run, 0, 0, {0, 0, 255, 255}); });
  int reds = 0, blues = 0;
  for (std::size_t i = 0; i < red.size(); ++i) {
    if (Channel(red[i], 16) > 200 && Channel(red[i], 0) < 60) ++reds;
    if (Channel(blue[i], 0) > 200 && Channel(blue[i], 16) < 60) ++blues;
  }
  EXPECT_GT(reds, 20);
  // Red rises from 20 and passes 200 at a coverage of about 0.77; blue rises from 40 and passes it
  // at about 0.75. A few more edge pixels thus count as blue, and the 5 % allowance covers them.
  EXPECT_NEAR(reds, blues, reds / 20);  // the same glyphs (the background is a little blue)
  EXPECT_EQ(text().texturesMade(), 1);
}

TEST_F(TextAtlasTest, ACharacterTheFontLacksIsABoxSaidOnceAndBrokenUtf8DrawsWithoutHarm) {
  const char32_t lacking = 0x4e2d;  // a CJK character: not in DejaVu Sans
  // SDL_ttf counts its initialisations, so this extra Init and Quit pair leaves it running for
  // other users. The probe font is closed before the Quit.
  TTF_Init();
  TTF_Font* probe = TTF_OpenFont(text().fontPath().c_str(), 20);
  ASSERT_NE(probe, nullptr);
  const bool has = TTF_GlyphIsProvided32(probe, lacking) != 0;
  TTF_CloseFont(probe);
  TTF_Quit();
  if (has) GTEST_SKIP() << "the font has the character";

  // Taken before the first Layout, so that Since returns only what this test's layouts log.
  const std::uint64_t before = Debug::LastSeq();
  const TextRun* plain = text().Layout("AB", 60);
  const TextRun* boxed = text().Layout("A\u4e2dB", 60);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(boxed, nullptr);
  EXPECT_GT(boxed->width, plain->width);
  // The box starts where "A" ends, and its width is what it adds to "AB". The runs plain and boxed
  // are still read after this call, so Layout must leave runs it has already handed out in place.
  const int aWidth = text().Layout("A", 60)->width;
  const std::vector<Uint32> picture = Picture([&] { text().Draw(*boxed, 0, 0, {255, 255, 255, 255}); });
  // Something is drawn where the character is: the box's outline.
  EXPECT_GT(Lit(picture, SDL_Rect{aWidth, 0, boxed->width - plain->width, boxed->height}), 20);
  // Another text at another size: the message is due once for the character, not once for each
  // size or string.
  text().Layout("\u4e2d again", 30);
  int said = 0;
  for (const LogEntry& e : Debug::Since(before))
    if (e.text.find("U+4E2D") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);

  // In turn: bytes that never occur in UTF-8, a three-byte sequence cut short, a lone lead byte,
  // and a well-formed four-byte character. The first literal is split because "\xfeB" would read
  // the B as a further hex digit.
  for (const char* broken : {"A\xff\xfe"
                             "B",
                             "\xe2\x98", "x\xc3", "\xf0\x9f\x98\x80 smile"}) {
    const TextRun* run = text().Layout(broken, 30, false, 200, TextAlign::Center);
    // No run at all is an acceptable answer here; the picture is dropped, as the test only asks
    // that layout and drawing get through.
    if (run) Picture([&] { text().Draw(*run, 5, 5, {255, 255, 255, 255}); });
  }
}

TEST_F(TextAtlasTest, AFullAtlasStartsAgainAtTheEndOfTheFrameAndDrawsOnAfterwards) {
  // Uses the fixture's device, and as a local it is destroyed before the target that holds that
  // device.
  TextCache small(device(), 128, 2);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // 52 letters in three sizes ask for 156 large glyphs, more than this small atlas can take.
  for (int size : {40, 48, 56}) small.Layout(letters, size, true);
  EXPECT_TRUE(small.atlas().full());
  EXPECT_EQ(small.atlas().pages(), 2);
  // Drops the pages and the runs together, so a TextRun pointer obtained before this call must not
  // be used after it; the text below is laid out anew.
  small.EndFrame();
  EXPECT_FALSE(small.atlas().full());
  EXPECT_EQ(small.atlas().pages(), 0);
  EXPECT_EQ(small.runs(), 0u);
  const TextRun* run = small.Layout("Go on", 40);
  ASSERT_NE(run, nullptr);
  const std::vector<Uint32> picture = Picture([&] { small.Draw(*run, 0, 0, {255, 255, 255, 255}); });
  EXPECT_GT(Lit(picture, SDL_Rect{0, 0, run->width, run->height}), 50);
  // The first layout after the restart made a page again on demand.
  EXPECT_EQ(small.atlas().pages(), 1);
}

}  // namespace
}  // namespace cr::test
