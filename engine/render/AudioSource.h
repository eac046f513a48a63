#pragma once
// Plays clips for its object. Play() starts `clip` from the beginning (a clip already playing on this
// source restarts); the source is playing until the clip's length has passed in real time
// (Time::realtimeSinceStartup), or until Stop(). A muted source plays silently: it still counts as
// playing and is logged, and the mixer gets it with `mute` set.
//
// Every start is recorded in a process-wide play log (tests read it; it keeps the last kPlayLogSize
// starts, so a long run's memory stays flat, and counts them all) and handed to `onPlay`, which
// the window sets to mix the sound; `onStop` is told when a source is stopped early. Playing a source
// that is disabled or on an inactive object does nothing but warn, as a game engine does.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/AudioClip.h"
#include "engine/scene/Component.h"

namespace cr {

struct AudioPlay {
  std::string object;  // name of the source's object
  std::string clip;    // clip name ("" when the source had none)
  double time = 0;     // Time::realtimeSinceStartup
  float volume = 1;
  bool mute = false;
};

class AudioSource : public Component {
  CR_COMPONENT(AudioSource)
  AudioSource() = default;
  explicit AudioSource(std::shared_ptr<AudioClip> c) : clip(std::move(c)) {}

  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;

  void Play();
  // Plays `c` at `volumeScale` over whatever this source plays, without changing `clip`.
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
  void Stop();
  bool isPlaying() const;

  // Every source plays silently while set (the player's sound switch); plays are still logged, muted.
  static inline bool muteAll = false;

  // The window's mixer.
  static inline std::function<void(const AudioSource&, const AudioClip&, float volume)> onPlay;
  static inline std::function<void(const AudioSource&)> onStop;

  static constexpr std::size_t kPlayLogSize = 4096;
  // The last kPlayLogSize starts, oldest first.
  static const std::deque<AudioPlay>& playLog();
  // Every start since the last ClearPlayLog(), also those that left the log.
  static int playCount();
  // Plays of a clip by name among those still in the log.
  static int PlayCount(const std::string& clipName);
  static void ClearPlayLog();

  static void DeclareFields(Fields<AudioSource>& f) {
    CR_FIELD(f, clip);
    CR_FIELD(f, volume);
    CR_FIELD(f, mute);
    CR_FIELD(f, loop);
  }

 private:
  bool Start(const std::shared_ptr<AudioClip>& c, float vol);
  bool playing_ = false;
  double startedAt_ = 0;
  float playingLength_ = 0;
};

}  // namespace cr
