/*
 * Checks the generated sounds and the mixer that plays them, without needing a sound card. The
 * synth tests look straight at sample vectors. The mixer tests play through an AudioSource in a
 * freshly reset engine and pull the output by calling Mix themselves, so the voices move on just
 * as far as a test asks. The last test opens the device itself and picks the driver with an
 * environment variable, which it puts back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/audio/AudioMixer.h"
#include "app/audio/ClipSynth.h"
#include "engine/core/Debug.h"
#include "engine/render/AudioClip.h"
#include "engine/render/AudioSource.h"
#include "engine/scene/Engine.h"

namespace cr::test {
namespace {

float Peak(const std::vector<float>& s) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  return m;
}

TEST(RenderAudioTest, GeneratedSoundsAreAudibleBoundedAndRepeatable) {
  for (SynthSound s :
       {SynthSound::Pickup, SynthSound::LevelUp, SynthSound::LevelDown, SynthSound::Applause, SynthSound::Blip,
        SynthSound::PackOpen, SynthSound::CardAppear, SynthSound::Swish}) {
    const std::vector<float> a = ClipSynth::Generate(s, 22050);
    // The cast drops a part sample: a length of 0.25 s would be 5512.5 samples and must give 5512.
    EXPECT_EQ(a.size(), static_cast<std::size_t>(ClipSynth::Length(s) * 22050));
    EXPECT_GT(Peak(a), 0.3f);
    EXPECT_LE(Peak(a), 1.0f);
    // Compared for exact equality, so a sound with noise in it must draw the same noise on each
    // call.
    EXPECT_EQ(a, ClipSynth::Generate(s, 22050));
  }
  EXPECT_NE(ClipSynth::Generate(SynthSound::LevelUp), ClipSynth::Generate(SynthSound::LevelDown));
}

TEST(RenderAudioTest, ClipNamesChooseTheirSound) {
  struct Case {
    const char* name;
    SynthSound sound;
  };
  // "PickUp" also ends in "up" and must not become LevelUp, so the pickup match has to win. Case
  // is ignored, and "deny_down" shows that the word may stand after another.
  for (const Case& c :
       {Case{"money", SynthSound::Pickup}, Case{"moneySound", SynthSound::Pickup}, Case{"PickUp", SynthSound::Pickup},
        Case{"up", SynthSound::LevelUp}, Case{"upSound", SynthSound::LevelUp}, Case{"down", SynthSound::LevelDown},
        Case{"clap", SynthSound::Applause}, Case{"ClapSound", SynthSound::Applause}, Case{"door", SynthSound::Blip},
        Case{"pack_open", SynthSound::PackOpen}, Case{"card_appear", SynthSound::CardAppear},
        Case{"swish", SynthSound::Swish}, Case{"deny_down", SynthSound::LevelDown}})
    EXPECT_EQ(ClipSynth::ForClipName(c.name), c.sound) << c.name;

  // No samples yet, so Fill makes them at 44100 Hz and sets the length from the sound; a clip with
  // samples of its own, as below, keeps them.
  auto empty = AudioClip::Create("up", 0);
  ClipSynth::Fill(*empty);
  EXPECT_EQ(empty->samples, ClipSynth::Generate(SynthSound::LevelUp, 44100));
  EXPECT_FLOAT_EQ(empty->length, ClipSynth::Length(SynthSound::LevelUp));
  auto own = AudioClip::Create("up", 1);
  own->samples = {0.5f, -0.5f};
  ClipSynth::Fill(*own);
  EXPECT_EQ(own->samples, (std::vector<float>{0.5f, -0.5f}));
}

class RenderAudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resets come first so that objects and play counts of an earlier test do not leak in;
    // Install then lets the mixer receive the plays.
    Engine::Reset();
    AudioSource::ClearPlayLog();
    mixer.Install();
    GameObject& go = GameObject::Create("Player");
    source = &go.AddComponent<AudioSource>();
  }
  void TearDown() override {
    mixer.Uninstall();
    Engine::Reset();
  }
  float MixPeak(int frames = 2048) {
    // Two floats a frame: 2048 frames are 4096 floats, about 46 ms at 44100 Hz. Each call moves
    // the voices on by that much.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    mixer.Mix(out.data(), frames, 2, 44100);
    return Peak(out);
  }

  AudioMixer mixer;  // not opened: Mix() is called by hand
  AudioSource* source = nullptr;
};

TEST_F(RenderAudioMixerTest, PlaysTheGameClipsWithGeneratedSamples) {
  source->clip = AudioClip::Create("money", 0.25f);
  source->Play();
  EXPECT_EQ(mixer.voices(), 1);
  EXPECT_GT(MixPeak(), 0.2f);

  // Played again on the same source it starts over instead of doubling.
  source->Play();
  EXPECT_EQ(mixer.voices(), 1);
  // A one-shot gets a voice of its own beside the clip, and Stop() below ends both.
  source->PlayOneShot(AudioClip::Create("up", 0.6f));
  EXPECT_EQ(mixer.voices(), 2);

  source->Stop();
  EXPECT_EQ(mixer.voices(), 0);
  EXPECT_EQ(MixPeak(), 0.0f);
}

TEST_F(RenderAudioMixerTest, MutedSourcesAreNotHeardAndFinishedClipsLeave) {
  source->mute = true;
  source->clip = AudioClip::Create("clap", 2.5f);
  source->Play();
  EXPECT_EQ(mixer.voices(), 0);
  EXPECT_EQ(AudioSource::PlayCount("clap"), 1);  // still a play for the game

  source->mute = false;
  source->clip = AudioClip::Create("money", 0.25f);
  source->Play();
  MixPeak(44100);  // a second: longer than the clip
  EXPECT_EQ(mixer.voices(), 0);

  // Four more one-shots than there are voices: the count must stop at the limit.
  for (int i = 0; i < AudioMixer::kMaxVoices + 4; ++i)
    source->PlayOneShot(AudioClip::Create("c" + std::to_string(i), 1));
  EXPECT_EQ(mixer.voices(), AudioMixer::kMaxVoices);
}

TEST(RenderAudioTest, TheMusicIsAQuieterLoopThatJoinsWithoutAClick) {
  const std::vector<float> m = ClipSynth::Generate(SynthSound::Music, 22050);
  EXPECT_EQ(ClipSynth::ForClipName("music"), SynthSound::Music);
  EXPECT_GT(ClipSynth::Length(SynthSound::Music), 5.0f);  // a tune, not a blip
  EXPECT_NEAR(Peak(m), ClipSynth::kMusicPeak, 1e-4f);
  EXPECT_LT(ClipSynth::kMusicPeak, ClipSynth::kSoundPeak * 0.5f);
  // Its end meets its start: the first notes rise from silence and the last have faded out.
  const std::vector<float> tail(m.end() - 64, m.end());
  // The first sample stays under 0.01 and the last 64, about 3 ms, under 0.02, so the step at the
  // join is below 0.03.
  EXPECT_LT(std::abs(m.front()), 0.01f);
  EXPECT_LT(Peak(tail), 0.02f);
}

TEST_F(RenderAudioMixerTest, ALoopingSourcePlaysOnUntilStopped) {
  source->clip = AudioClip::Create("up", 0.6f);
  source->loop = true;
  source->Play();
  MixPeak(44100 * 2);  // past the clip's end, twice over
  EXPECT_EQ(mixer.voices(), 1);
  EXPECT_GT(MixPeak(), 0.05f);
  source->Stop();
  EXPECT_EQ(mixer.voices(), 0);
}

TEST(RenderAudioDeviceTest, NoDeviceMeansSilenceNotFailure) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv below may invalidate what getenv returned; afterwards `old` is tested
  // for null and no longer read through.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Cleared so that the "No sound" line found below comes from this Open.
  Debug::Clear();
  {
    AudioMixer m;
    EXPECT_FALSE(m.Open());
    EXPECT_FALSE(m.isOpen());
    EXPECT_TRUE(Debug::Contains("No sound"));
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    AudioMixer m;
    EXPECT_TRUE(m.Open());  // CI's driver: a device that plays nowhere
    EXPECT_GT(m.deviceFrequency(), 0);
  }
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace cr::test
