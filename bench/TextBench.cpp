// Text on the software device of a 720 x 1280 picture, from the glyph atlas and, for comparison,
// as a whole-string texture rasterised by SDL_ttf (what every UI text was before the atlas):
//   Text/NewLine        a line not seen before (a changing score): laid out, glyphs already in the
//                       atlas, and drawn
//   Text/NewParagraph   a dialog's paragraph not seen before, wrapped at 560 px and centred
//   Text/NewLineTexture the same line as a texture of its own: rasterised, uploaded, drawn, freed
//   Text/NewParagraphTexture  the same for the paragraph
//   Text/Frame          a frame's worth of text already laid out: 40 labels drawn
//   Text/NewSize        a label at a size not drawn before (a screen's first frame): the font
//                       opened at that size, its glyphs rasterised into the atlas, laid out, drawn;
//                       Text/NewSizeTexture the same as a texture of its own
//   Text/NewLineGl, Text/NewLineTextureGl  Text/NewLine and Text/NewLineTexture with the GL device
//                       (needs a display with GL; the CPU side of the device, not its GPU)
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/render/FrameRenderer.h"
#include "app/render/GlTarget.h"
#include "app/render/OffscreenTarget.h"
#include "app/render/TextCache.h"

namespace cr {
namespace {

constexpr const char* kParagraph =
    "We and our ad partners use data from this device to show you ads that fit your interests and to "
    "measure them. You can change your choice at any time in the game's settings.";

struct TextBench {
  OffscreenTarget target{720, 1280};
  TextCache& text = target.frame().text();
  DrawDevice& device = target.frame().device();
  TextBench() {
    device.Begin(720, 1280);
    // Every character the loops below use is in the atlas first.
    text.Layout("0123456789 Score: ,.'", 40, true);
    text.Layout(kParagraph, 28, false, 560, TextAlign::Center);
  }
};

void BM_TextNewLine(benchmark::State& state) {
  TextBench b;
  int n = 0;
  for (auto _ : state) {
    const TextRun* run = b.text.Layout("Score: " + std::to_string(++n), 40, true);
    b.text.Draw(*run, 100, 100, {255, 255, 255, 255});
    b.device.Flush();
  }
}
BENCHMARK(BM_TextNewLine)->Name("Text/NewLine")->Unit(benchmark::kMicrosecond);

void BM_TextNewParagraph(benchmark::State& state) {
  TextBench b;
  int n = 0;
  for (auto _ : state) {
    const TextRun* run =
        b.text.Layout(std::string(kParagraph) + " " + std::to_string(++n), 28, false, 560, TextAlign::Center);
    b.text.Draw(*run, 80, 400, {70, 74, 88, 255});
    b.device.Flush();
  }
}
BENCHMARK(BM_TextNewParagraph)->Name("Text/NewParagraph")->Unit(benchmark::kMicrosecond);

void BM_TextNewLineTexture(benchmark::State& state) {
  TextBench b;
  int n = 0;
  for (auto _ : state) {
    const TextTexture t = b.text.Get("Score: " + std::to_string(++n), 40, true);
    b.device.Copy(t.texture, nullptr, SDL_FRect{100, 100, static_cast<float>(t.width), static_cast<float>(t.height)},
                  SDL_Color{255, 255, 255, 255}, Blend::Alpha);
    b.device.Flush();
    state.PauseTiming();
    b.text.EndFrame();  // the old textures go now and then, as in the game
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TextNewLineTexture)->Name("Text/NewLineTexture")->Unit(benchmark::kMicrosecond);

void BM_TextNewParagraphTexture(benchmark::State& state) {
  TextBench b;
  int n = 0;
  for (auto _ : state) {
    const TextTexture t = b.text.Get(std::string(kParagraph) + " " + std::to_string(++n), 28, false, 560,
                                     TextAlign::Center, SDL_Color{70, 74, 88, 255});
    b.device.Copy(t.texture, nullptr, SDL_FRect{80, 400, static_cast<float>(t.width), static_cast<float>(t.height)},
                  SDL_Color{255, 255, 255, 255}, Blend::Alpha);
    b.device.Flush();
    state.PauseTiming();
    b.text.EndFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TextNewParagraphTexture)->Name("Text/NewParagraphTexture")->Unit(benchmark::kMicrosecond);

void NewSize(benchmark::State& state, bool ownTexture) {
  TextBench b;
  auto cache = std::make_unique<TextCache>(b.device);
  int size = 10;
  for (auto _ : state) {
    if (ownTexture) {
      const TextTexture t = cache->Get("Continue to the next stage", size, true);
      b.device.Copy(t.texture, nullptr, SDL_FRect{20, 600, static_cast<float>(t.width), static_cast<float>(t.height)},
                    SDL_Color{255, 255, 255, 255}, Blend::Alpha);
    } else {
      cache->Draw(*cache->Layout("Continue to the next stage", size, true), 20, 600, {255, 255, 255, 255});
    }
    b.device.Flush();
    if (++size > 90) {  // every size again, from nothing
      state.PauseTiming();
      size = 10;
      cache = std::make_unique<TextCache>(b.device);
      state.ResumeTiming();
    }
  }
}
void BM_TextNewSize(benchmark::State& state) { NewSize(state, false); }
void BM_TextNewSizeTexture(benchmark::State& state) { NewSize(state, true); }
BENCHMARK(BM_TextNewSizeTexture)->Name("Text/NewSizeTexture")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextNewSize)->Name("Text/NewSize")->Unit(benchmark::kMicrosecond);

void BM_TextFrame(benchmark::State& state) {
  TextBench b;
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) {
      const TextRun* run =
          b.text.Layout(i % 4 == 0 ? std::string("Score: ") + std::to_string(i) : "Continue", 40, true);
      b.text.Draw(*run, 40.0f + static_cast<float>(i % 4) * 160, 40.0f + static_cast<float>(i / 4) * 100,
                  {255, 255, 255, 255});
    }
    b.device.Flush();
  }
}
BENCHMARK(BM_TextFrame)->Name("Text/Frame")->Unit(benchmark::kMicrosecond);

// A new score line drawn with the GL device, from the atlas or as a texture of its own.
void NewLineGl(benchmark::State& state, bool ownTexture) {
  GlTarget target(720, 1280);
  if (!target.ok()) {
    state.SkipWithError(("no GL: " + target.error()).c_str());
    return;
  }
  TextCache& text = target.frame().text();
  DrawDevice& device = target.frame().device();
  device.Begin(720, 1280);
  text.Layout("0123456789 Score: ", 40, true);
  int n = 0;
  for (auto _ : state) {
    const std::string line = "Score: " + std::to_string(++n);
    if (ownTexture) {
      const TextTexture t = text.Get(line, 40, true);
      device.Copy(t.texture, nullptr, SDL_FRect{100, 100, static_cast<float>(t.width), static_cast<float>(t.height)},
                  SDL_Color{255, 255, 255, 255}, Blend::Alpha);
    } else {
      text.Draw(*text.Layout(line, 40, true), 100, 100, {255, 255, 255, 255});
    }
    device.Flush();
    state.PauseTiming();
    text.EndFrame();
    state.ResumeTiming();
  }
}
void BM_TextNewLineGl(benchmark::State& state) { NewLineGl(state, false); }
void BM_TextNewLineTextureGl(benchmark::State& state) { NewLineGl(state, true); }
BENCHMARK(BM_TextNewLineGl)->Name("Text/NewLineGl")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextNewLineTextureGl)->Name("Text/NewLineTextureGl")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cr
