/*
 * Mixes the game's sounds in software and feeds them to an SDL audio device. Install() hooks
 * AudioSource's play and stop events, which add voices to voices_ or remove them, while SDL calls
 * Callback() on its own thread and Mix() sums those voices into the output. mutex_ guards the
 * voice list between the two sides. Mix() needs no device, only a buffer and its format.
 */
#include "app/audio/AudioMixer.h"

#include <algorithm>
#include <cstring>

#include "app/QuietStderr.h"
#include "app/audio/ClipSynth.h"
#include "engine/core/Debug.h"
#include "engine/render/AudioClip.h"
#include "engine/render/AudioSource.h"

namespace cr {

AudioMixer::~AudioMixer() {
  // The hooks capture `this`, so they go first; then no event can add a voice while the device
  // closes.
  Uninstall();
  Close();
}

bool AudioMixer::Open() {
  if (device_) return true;
  bool ok = false;
  {
    // The sound libraries print their own lines while they look for a device (nine of them on a
    // machine without one); the game says one line instead.
    QuietStderr quiet;
    ok = OpenDevice();
  }
  // Logged after the quiet scope has ended, because a warning printed on stderr inside it would be
  // lost.
  if (!ok) Debug::LogWarning(fmt::format("No sound device ({}): the game plays silently", SDL_GetError()));
  return ok;
}

bool AudioMixer::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &AudioMixer::Callback;
  want.userdata = this;
  // Only the frequency may differ from the request; SDL converts the rest, so the callback can
  // rely on float samples. The rate obtained is in have_.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    // Quitting the subsystem can disturb SDL's error text, so it is saved and put back for Open()
    // to print.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", why.c_str());
    subsystem_ = false;
    have_ = SDL_AudioSpec{};
    return false;
  }
  // SDL opens devices paused; the callback starts running only from here, with have_ filled in.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioMixer::Close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  // Taken only after the device is closed: closing waits for a running callback, and that callback
  // may itself be waiting for this mutex.
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioMixer::Install() {
  AudioSource::onPlay = [this](const AudioSource& s, const AudioClip& c, float volume) { Play(&s, c, volume, s.loop); };
  AudioSource::onStop = [this](const AudioSource& s) { Stop(&s); };
  installed_ = true;
}

void AudioMixer::Uninstall() {
  // A mixer that never installed itself leaves the hooks of another one alone.
  if (!installed_) return;
  AudioSource::onPlay = nullptr;
  AudioSource::onStop = nullptr;
  installed_ = false;
}

std::shared_ptr<const std::vector<float>> AudioMixer::SamplesFor(const AudioClip& clip) {
  if (!clip.samples.empty()) return std::make_shared<const std::vector<float>>(clip.samples);
  const int rate = clip.frequency > 0 ? clip.frequency : 44100;
  // Generated sound is cached by name and rate, as in "click@22050". The cache is used outside the
  // mutex, so calls to Play() must not overlap.
  auto& cached = generated_[clip.name + "@" + std::to_string(rate)];
  if (!cached)
    cached = std::make_shared<const std::vector<float>>(ClipSynth::Generate(ClipSynth::ForClipName(clip.name), rate));
  return cached;
}

void AudioMixer::Play(const void* source, const AudioClip& clip, float volume, bool loop) {
  if (volume <= 0) return;  // a muted source plays silently
  // Built before locking, so generating a sound does not hold up the audio thread. `source` serves
  // only as an identity and is never dereferenced.
  Voice v{source, clip.name, SamplesFor(clip), clip.frequency > 0 ? clip.frequency : 44100, 0, volume, loop};
  std::lock_guard lock(mutex_);
  // The same clip again on the same source starts over rather than doubling up.
  std::erase_if(voices_, [&](const Voice& o) { return o.source == source && o.clip == clip.name; });
  // New voices go to the back, so the front one is the oldest. Removing the restarted clip first
  // keeps a restart from pushing out another voice.
  if (static_cast<int>(voices_.size()) >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back(std::move(v));
}

void AudioMixer::Stop(const void* source) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& o) { return o.source == source; });
}

int AudioMixer::voices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

void AudioMixer::Mix(float* out, int frames, int channels, int frequency) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    // Source samples per output frame: a 22050 Hz clip on a 44100 Hz device advances by 0.5.
    const double step = static_cast<double>(v.frequency) / static_cast<double>(frequency > 0 ? frequency : 44100);
    for (int f = 0; f < frames; ++f) {
      auto i = static_cast<std::size_t>(v.position);
      if (i + 1 >= s.size() && v.loop && s.size() > 1) {
        // Wrapping by size - 1 keeps the fraction: with 100 samples, position 99.25 becomes 0.25.
        // The last sample is only blended towards, never started from.
        v.position -= static_cast<double>(s.size() - 1);
        i = static_cast<std::size_t>(v.position);
      }
      if (i + 1 >= s.size()) {
        // Parked at the end, so the clean-up after the loop removes the voice.
        v.position = static_cast<double>(s.size());
        break;
      }
      const float t = static_cast<float>(v.position - static_cast<double>(i));
      const float sample = (s[i] + (s[i + 1] - s[i]) * t) * v.volume * kMasterGain;
      for (int c = 0; c < channels; ++c) out[f * channels + c] += sample;
      v.position += step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    // A looping voice with fewer than two samples has nothing to blend and cannot wrap, so it is
    // dropped too.
    return (!v.loop || v.samples->size() < 2) && v.position + 1 >= static_cast<double>(v.samples->size());
  });
  // Clamped after summing: two voices at 0.7 add up to 1.4 and come out as 1.0.
  for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Callback(void* self, Uint8* stream, int len) {
  auto* m = static_cast<AudioMixer*>(self);
  const int channels = std::max<int>(1, m->have_.channels);
  // `len` is in bytes: 4096 bytes of stereo floats are 4096 / 4 / 2 = 512 frames.
  const int frames = len / static_cast<int>(sizeof(float)) / channels;
  m->Mix(reinterpret_cast<float*>(stream), frames, channels, m->have_.freq);
}

}  // namespace cr
