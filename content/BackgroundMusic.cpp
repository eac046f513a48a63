/*
 * Start, each Update and each pause change all end in Follow, which compares whether music is
 * wanted with whether the source is playing and acts only on a difference, so repeated calls
 * change nothing.
 */
#include "content/BackgroundMusic.h"

#include "engine/render/AudioClip.h"

namespace cr {

BackgroundMusic& BackgroundMusic::Create() {
  GameObject& go = GameObject::Create("Music");
  AudioSource& src = go.AddComponent<AudioSource>();
  src.clip = AudioClip::Create("music", 0);
  src.loop = true;
  src.volume = kVolume;
  BackgroundMusic& music = go.AddComponent<BackgroundMusic>();
  music.source = &src;
  return music;
}

void BackgroundMusic::Start() { Follow(); }

void BackgroundMusic::Update() { Follow(); }

void BackgroundMusic::OnApplicationPause(bool paused) {
  // Stored first, because Follow reads it.
  paused_ = paused;
  Follow();
}

void BackgroundMusic::Follow() {
  if (!source) return;
  const bool wanted = !AudioSource::muteAll && !paused_;
  if (wanted && !source->isPlaying()) source->Play();
  if (!wanted && source->isPlaying()) source->Stop();
}

}  // namespace cr
