#pragma once
// The window's sound: one SDL audio output that mixes the clips the game plays. Install() hooks the
// mixer into AudioSource::onPlay / onStop; a clip without samples is played with the sound that
// ClipSynth makes for its name (generated once per name and kept). Playing a clip again on the same
// source restarts it; Stop() on a source silences what it plays. Mono clips at any sample rate.
//
// With no audio device (or muted) the mixer stays closed and every play is simply not heard: the
// game goes on the same. Play/Stop are called on the main thread; SDL mixes on its audio thread.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

namespace cr {

class AudioClip;
class AudioSource;

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 16;
  // Headroom, so that a few sounds at once do not clip.
  static constexpr float kMasterGain = 0.6f;

  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the default output. False (one warning, "No sound device (...): the game plays silently")
  // when there is none; what the sound libraries print while they look is kept off the terminal.
  bool Open();
  void Close();
  bool isOpen() const { return device_ != 0; }
  int deviceFrequency() const { return have_.freq; }

  // Sets AudioSource::onPlay / onStop to this mixer; Uninstall() clears them (only if still ours).
  void Install();
  void Uninstall();

  // With `loop` the clip plays over and over until Stop (a source's music).
  void Play(const void* source, const AudioClip& clip, float volume, bool loop = false);
  void Stop(const void* source);
  int voices() const;
  // Fills `out` (`frames` frames of the device's channels) as the audio thread does; tests call it
  // on a closed mixer to hear what would be played, at `frequency`.
  void Mix(float* out, int frames, int channels, int frequency);

 private:
  bool OpenDevice();
  struct Voice {
    const void* source;
    std::string clip;
    std::shared_ptr<const std::vector<float>> samples;
    int frequency;
    double position = 0;  // in clip samples
    float volume;
    bool loop = false;
  };
  std::shared_ptr<const std::vector<float>> SamplesFor(const AudioClip& clip);
  static void Callback(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec have_{};
  bool subsystem_ = false;
  bool installed_ = false;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::map<std::string, std::shared_ptr<const std::vector<float>>> generated_;
};

}  // namespace cr
