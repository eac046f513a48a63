/*
 * Builds each sound as a buffer of floats at the caller's sample rate and scales it to a fixed
 * peak. Fill takes a clip through the whole path: ForClipName picks the sound from the name,
 * Length sizes a silent buffer, and Generate writes into it before NormalisePeak sets the
 * loudness. Tone, Bass and the music's ticks add to what the buffer already holds, so notes may
 * overlap, while the noise sweeps and the falling tone assign their samples and so must come
 * before anything layered over them. No state outlives a call, since each noise generator is a
 * local that starts from the same seed.
 */
#include "app/audio/ClipSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/render/AudioClip.h"

namespace cr {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A xorshift generator: the state must never be zero, because shifts and xors of zero give zero
// for good. Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it.
struct Noise {
  std::uint32_t state = 0x2545F491u;
  float Next() {  // [-1, 1]
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// A plucked tone: a sine with a touch of its octave, a fast attack and an exponential fade.
void Tone(std::vector<float>& out, int rate, float start, float length, float hz, float gain, float decay) {
  // Seconds become sample indexes here: a start of 0.06 at 44100 Hz is sample 2646. The loop also
  // stops at the end of the buffer, so a note that is too long for its sound is cut off there
  // rather than written past it.
  const int first = static_cast<int>(start * static_cast<float>(rate));
  const int count = static_cast<int>(length * static_cast<float>(rate));
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    // Rises from zero over 4 ms, about 176 samples at 44100 Hz, so the note does not begin with a
    // click.
    const float attack = std::min(1.0f, t / 0.004f);
    const float env = attack * std::exp(-t * decay);
    const float s = std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * 2 * hz * t);
    out[static_cast<std::size_t>(first + i)] += gain * env * s;
  }
}

// Scales up as well as down, so the gains inside one sound only balance its parts against each
// other and do not set its final loudness. A silent or empty buffer returns early, which avoids
// dividing by zero.
void NormalisePeak(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m <= 0) return;
  for (float& v : s) v *= peak / m;
}

constexpr float kMusicTempo = 128;  // beats a minute
constexpr int kBeatsPerBar = 4, kMusicBars = 4;

// A soft triangle-wave note for the bass line.
void Bass(std::vector<float>& out, int rate, float start, float length, float hz, float gain) {
  const int first = static_cast<int>(start * static_cast<float>(rate));
  const int count = static_cast<int>(length * static_cast<float>(rate));
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    // Three factors: a 10 ms rise, a linear release over the last 40 ms that reaches zero at
    // `length`, and a slow decay in between.
    const float env = std::min(1.0f, t / 0.01f) * std::min(1.0f, (length - t) / 0.04f) * std::exp(-t * 3);
    const float phase = std::fmod(hz * t, 1.0f);
    // Phase runs 0 to 1 within a cycle: 0 gives 1, 0.25 gives 0, 0.5 gives -1, and then it climbs
    // back.
    const float tri = 4 * std::abs(phase - 0.5f) - 1;
    out[static_cast<std::size_t>(first + i)] += gain * env * tri;
  }
}

// Four bars, I-vi-IV-V in C: a bass note on every beat, an arpeggio in eighths, a tick between
// beats. Every note fades out before the bar line, so the loop joins without a click.
void Music(std::vector<float>& s, int rate) {
  // At 128 beats a minute a beat is 0.46875 s, so a bar lasts 1.875 s and the four bars 7.5 s, the
  // same figure Length returns.
  const float beat = 60.0f / kMusicTempo, eighth = beat / 2;
  const float roots[kMusicBars] = {65.41f, 55.0f, 87.31f, 98.0f};  // C2, A1, F2, G2
  const float chords[kMusicBars][4] = {{523.25f, 659.25f, 783.99f, 1046.5f},
                                       {440.0f, 523.25f, 659.25f, 880.0f},
                                       {349.23f, 440.0f, 523.25f, 698.46f},
                                       {392.0f, 493.88f, 587.33f, 783.99f}};
  // Indexes into the bar's chord, rising to its top note and rocking back; there are eight
  // entries, one for each eighth of the bar.
  const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
  Noise noise;
  for (int bar = 0; bar < kMusicBars; ++bar) {
    const float barStart = static_cast<float>(bar * kBeatsPerBar) * beat;
    for (int b = 0; b < kBeatsPerBar; ++b)
      Bass(s, rate, barStart + static_cast<float>(b) * beat, beat * 0.9f, roots[bar], 0.5f);
    for (int e = 0; e < 8; ++e)
      Tone(s, rate, barStart + static_cast<float>(e) * eighth, eighth * 0.95f, chords[bar][pattern[e]], 0.22f, 9);
    for (int b = 0; b < kBeatsPerBar; ++b) {
      // The half beat puts the tick between two bass notes: the first falls at about 0.234 s.
      const int first = static_cast<int>((barStart + (static_cast<float>(b) + 0.5f) * beat) * static_cast<float>(rate));
      const int count = static_cast<int>(0.03f * static_cast<float>(rate));
      for (int i = 0; i < count && first + i < static_cast<int>(s.size()); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        s[static_cast<std::size_t>(first + i)] += 0.05f * std::exp(-t * 120) * noise.Next();
      }
    }
  }
}

}  // namespace

// Generate allocates exactly this much, so a note added or moved there has to end within it or it
// is cut short.
float ClipSynth::Length(SynthSound sound) {
  switch (sound) {
    case SynthSound::Pickup: return 0.25f;
    case SynthSound::LevelUp: return 0.6f;
    case SynthSound::LevelDown: return 0.5f;
    case SynthSound::Applause: return 2.5f;
    case SynthSound::Blip: return 0.12f;
    case SynthSound::PackOpen: return 0.7f;
    case SynthSound::CardAppear: return 0.5f;
    case SynthSound::Swish: return 0.25f;
    case SynthSound::Music: return kMusicBars * kBeatsPerBar * 60.0f / kMusicTempo;
  }
  return 0.12f;
}

std::vector<float> ClipSynth::Generate(SynthSound sound, int frequency) {
  // Replaces a zero or negative rate, which would break the buffer size and the divisions by rate
  // below.
  const int rate = frequency > 0 ? frequency : 44100;
  std::vector<float> s(static_cast<std::size_t>(Length(sound) * static_cast<float>(rate)), 0.0f);
  switch (sound) {
    case SynthSound::Music: Music(s, rate); break;
    case SynthSound::Pickup:
      Tone(s, rate, 0, 0.1f, 1318.5f, 0.6f, 30);
      Tone(s, rate, 0.06f, 0.19f, 1975.5f, 0.6f, 22);
      break;
    case SynthSound::LevelUp: {
      const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
      // Notes start 0.09 s apart and ring for 0.3 s, so they overlap; the last ends at 0.57 s,
      // inside the 0.6 s buffer.
      for (int i = 0; i < 4; ++i) Tone(s, rate, 0.09f * static_cast<float>(i), 0.3f, notes[i], 0.5f, 9);
      break;
    }
    case SynthSound::LevelDown: {
      // A falling tone, slightly buzzy.
      const int n = static_cast<int>(s.size());
      float phase = 0;
      for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float hz = 440 * std::pow(0.5f, t / 0.45f);
        // The pitch halves every 0.45 s, from 440 to 220 Hz, so the phase is summed sample by
        // sample. Computing it as pitch times time would make the glide fall too fast.
        phase += kTwoPi * hz / static_cast<float>(rate);
        const float env = std::min(1.0f, t / 0.005f) * std::exp(-t * 4);
        s[static_cast<std::size_t>(i)] = env * (std::sin(phase) + 0.25f * std::sin(3 * phase));
      }
      break;
    }
    case SynthSound::Applause: {
      // Many short claps of filtered noise at random moments, swelling and fading.
      Noise noise;
      const int n = static_cast<int>(s.size());
      const int claps = 140;
      for (int c = 0; c < claps; ++c) {
        // Maps noise from -1..1 to 0..1, then to a start no later than 2.4 s, which leaves room
        // for the 25 ms clap. Timing, gain and clap noise draw from one generator, so an extra
        // draw changes every later clap.
        const float when = (noise.Next() * 0.5f + 0.5f) * (Length(sound) - 0.1f);
        const float gain = 0.4f + 0.3f * (noise.Next() * 0.5f + 0.5f);
        const int first = static_cast<int>(when * static_cast<float>(rate));
        float lp = 0;
        for (int i = 0; i < rate / 40 && first + i < n; ++i) {
          const float t = static_cast<float>(i) / static_cast<float>(rate);
          // A one-pole low-pass: each step moves `lp` 45% of the way to the new noise value. A
          // smaller factor sounds darker.
          lp += 0.45f * (noise.Next() - lp);
          s[static_cast<std::size_t>(first + i)] += gain * std::exp(-t * 180) * lp;
        }
      }
      for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        // Here t is a fraction of the whole sound, not seconds: full level is reached at 1/8 and
        // the fade starts at 2/3.
        s[static_cast<std::size_t>(i)] *= std::min(1.0f, t * 8) * std::min(1.0f, (1 - t) * 3);
      }
      break;
    }
    case SynthSound::Blip: Tone(s, rate, 0, 0.12f, 880, 0.5f, 35); break;
    case SynthSound::PackOpen: {
      // Foil tearing: noise swept brighter over half a second, then a bright pop.
      Noise noise;
      const int n = static_cast<int>(s.size());
      float lp = 0;
      for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The filter factor opens from 0.05 to 0.65 by 0.45 s. That moment is also where the
        // envelope below starts to fall and where the pop starts, so the three change together.
        const float k = 0.05f + 0.6f * std::min(1.0f, t / 0.45f);
        lp += k * (noise.Next() - lp);
        const float env = std::min(1.0f, t / 0.05f) * (t < 0.45f ? 0.6f : 0.6f * std::exp(-(t - 0.45f) * 20));
        s[static_cast<std::size_t>(i)] = env * lp;
      }
      Tone(s, rate, 0.45f, 0.25f, 1567.98f, 0.8f, 14);
      break;
    }
    case SynthSound::Swish: {
      // A card flung through the air: a breath of noise that darkens as it fades.
      Noise noise;
      const int n = static_cast<int>(s.size());
      float lp = 0;
      for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The opposite sweep: the factor falls from 0.54 towards 0.04, letting through less of the
        // high end.
        const float k = 0.5f * std::exp(-t * 9) + 0.04f;
        lp += k * (noise.Next() - lp);
        const float env = std::min(1.0f, t / 0.03f) * std::exp(-t * 14);
        s[static_cast<std::size_t>(i)] = env * lp;
      }
      break;
    }
    case SynthSound::CardAppear: {
      // A sparkle: a quick run of high notes.
      const float notes[] = {1318.5f, 1760.0f, 2093.0f, 2637.0f};
      for (int i = 0; i < 4; ++i) Tone(s, rate, 0.05f * static_cast<float>(i), 0.3f, notes[i], 0.45f, 12);
      break;
    }
  }
  NormalisePeak(s, sound == SynthSound::Music ? kMusicPeak : kSoundPeak);
  return s;
}

// The first match wins, so the order of the tests matters: "CardPickup" holds both "pick" and "up"
// and becomes Pickup because "up" is tested near the end. The cast to unsigned char is needed
// because tolower is undefined for negative values.
SynthSound ClipSynth::ForClipName(const std::string& name) {
  std::string n;
  for (char ch : name) n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  auto has = [&n](const char* w) { return n.find(w) != std::string::npos; };
  if (has("music")) return SynthSound::Music;
  if (has("money") || has("gem") || has("coin") || has("pick")) return SynthSound::Pickup;
  if (has("clap") || has("applause")) return SynthSound::Applause;
  if (has("open") || has("tear")) return SynthSound::PackOpen;
  if (has("appear") || has("reveal")) return SynthSound::CardAppear;
  if (has("swish") || has("throw") || has("whoosh")) return SynthSound::Swish;
  if (has("down") || has("bad") || has("trap")) return SynthSound::LevelDown;
  if (has("up")) return SynthSound::LevelUp;
  return SynthSound::Blip;
}

void ClipSynth::Fill(AudioClip& clip) {
  if (!clip.samples.empty()) return;
  // Set before generating, so that the clip's stored rate matches the samples it receives.
  if (clip.frequency <= 0) clip.frequency = 44100;
  const SynthSound sound = ForClipName(clip.name);
  clip.samples = Generate(sound, clip.frequency);
  if (clip.length <= 0) clip.length = Length(sound);
}

}  // namespace cr
