#pragma once
// The game's short sounds, made in code: a pick-up chime, a level-up arpeggio, a level-down fall,
// applause, a card pack tearing open, a card's sparkle as it appears, a card's swish through the
// air, a plain blip for anything else, and the background music: a four-bar loop (bass, an
// arpeggio and a soft off-beat tick) that ends where it starts, at a lower peak than the sounds. Plain C++ (no SDL):
// mono samples in [-1, 1], the same every time. The window's mixer fills a clip that has no samples yet from its name
// the first time it is played (ForClipName), so content only needs to name its clips.
#include <string>
#include <vector>

namespace cr {

class AudioClip;

enum class SynthSound { Pickup, LevelUp, LevelDown, Applause, Blip, PackOpen, CardAppear, Swish, Music };

class ClipSynth {
 public:
  static std::vector<float> Generate(SynthSound sound, int frequency = 44100);
  // Seconds of each sound.
  static float Length(SynthSound sound);
  // The music's peak, under the sounds' kSoundPeak, so it stays in the background.
  static constexpr float kSoundPeak = 0.7f;
  static constexpr float kMusicPeak = 0.28f;
  // By the clip's name, case ignored: "music" -> Music; "money", "gem", "coin", "pick" -> Pickup; "clap", "applause"
  // -> Applause; "open", "tear" -> PackOpen; "appear", "reveal" -> CardAppear; "swish", "throw",
  // "whoosh" -> Swish; "down", "bad", "trap" -> LevelDown; "up" -> LevelUp; anything else -> Blip.
  static SynthSound ForClipName(const std::string& name);
  // Fills `clip.samples` when empty (at clip.frequency, 44100 when unset); a clip of length 0 gets the
  // sound's length. A clip that already has samples is left alone.
  static void Fill(AudioClip& clip);
};

}  // namespace cr
