/*
 * Starts and stops sounds and records the starts in one log shared by the sources. Play and
 * PlayOneShot both go through Start, which logs, counts and then calls onPlay. Only Play sets the
 * state from which isPlaying works out, by elapsed real time, whether the clip still runs.
 */
#include "engine/render/AudioSource.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace cr {

namespace {
std::deque<AudioPlay>& Plays() {
  static std::deque<AudioPlay> log;
  return log;
}
int& PlaysTotal() {
  static int total = 0;
  return total;
}
}  // namespace

const std::deque<AudioPlay>& AudioSource::playLog() { return Plays(); }
int AudioSource::playCount() { return PlaysTotal(); }

// Sees only entries still in the trimmed log, whereas playCount also includes dropped ones.
int AudioSource::PlayCount(const std::string& clipName) {
  int n = 0;
  for (const AudioPlay& p : Plays()) n += p.clip == clipName ? 1 : 0;
  return n;
}

void AudioSource::ClearPlayLog() {
  Plays().clear();
  PlaysTotal() = 0;
}

bool AudioSource::Start(const std::shared_ptr<AudioClip>& c, float vol) {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(fmt::format("Can not play a disabled audio source ('{}')", gameObject().name));
    return false;
  }
  const bool silent = mute || muteAll;
  // A null clip from Play is logged under an empty name and counted before Start returns false.
  Plays().push_back(AudioPlay{gameObject().name, c ? c->name : std::string(), Time::realtimeSinceStartup, vol, silent});
  if (Plays().size() > kPlayLogSize) Plays().pop_front();
  ++PlaysTotal();
  if (!c) return false;
  if (onPlay) onPlay(*this, *c, silent ? 0.0f : vol);
  return true;
}

void AudioSource::Play() {
  if (!Start(clip, volume)) {
    playing_ = false;
    return;
  }
  playing_ = true;
  startedAt_ = Time::realtimeSinceStartup;
  // Copied so that assigning another clip later does not shift the running sound's end.
  playingLength_ = clip->length;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!c) {
    Debug::LogWarning(fmt::format("PlayOneShot was called with a null clip ('{}')", gameObject().name));
    return;
  }
  Start(c, volume * volumeScale);
}

void AudioSource::Stop() {
  // Read before the flag clears; a non-looping sound that has run out triggers no onStop.
  const bool was = isPlaying();
  playing_ = false;
  if (was && onStop) onStop(*this);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (loop) return true;
  return Time::realtimeSinceStartup - startedAt_ < static_cast<double>(playingLength_);
}

}  // namespace cr
