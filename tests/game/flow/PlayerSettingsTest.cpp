// The player's sound and vibration switches: saved, and in force for every sound and haptic.
#include "game/flow/PlayerSettings.h"

#include "engine/scene/GameObject.h"
#include "game/GameFixture.h"
#include "game/SaveKeys.h"

namespace cr::test {
namespace {

struct PlayerSettingsTest : GameFixture {
  void TearDown() override {
    AudioSource::muteAll = false;
    GameFixture::TearDown();
  }
};

TEST_F(PlayerSettingsTest, SwitchedOffSoundsPlaySilentlyAndHapticsAreDroppedUntilSwitchedOn) {
  AudioSource& source = GameObject::Create("Speaker").AddComponent<AudioSource>(AudioClip::Create("up", 0.5f));
  EXPECT_TRUE(PlayerSettings::SoundOn()) << "on until the player turns it off";
  EXPECT_TRUE(PlayerSettings::VibrationOn());

  PlayerSettings::SetSoundOn(false);
  PlayerSettings::SetVibrationOn(false);
  source.Play();
  Haptics::LightImpact();
  EXPECT_TRUE(AudioSource::playLog().back().mute);
  EXPECT_EQ(Haptics::count(), 0u);
  EXPECT_FALSE(Load(Services::save(), kSoundOn));
  EXPECT_FALSE(Load(Services::save(), kVibrationOn));

  // A new launch: the saved choice is put in force again.
  AudioSource::muteAll = false;
  Haptics::enabled = true;
  PlayerSettings::Apply();
  source.Play();
  Haptics::LightImpact();
  EXPECT_TRUE(AudioSource::playLog().back().mute);
  EXPECT_EQ(Haptics::count(), 0u);

  PlayerSettings::SetSoundOn(true);
  PlayerSettings::SetVibrationOn(true);
  source.Play();
  Haptics::LightImpact();
  EXPECT_FALSE(AudioSource::playLog().back().mute);
  EXPECT_EQ(Haptics::count(), 1u);
}

}  // namespace
}  // namespace cr::test
