/*
 * Each setter writes the save store and then the matching engine flag, while the getters read only
 * the store; Apply copies both stored values into the flags.
 */
#include "game/flow/PlayerSettings.h"

#include "engine/input/Haptics.h"
#include "engine/render/AudioSource.h"
#include "game/SaveKeys.h"
#include "services/Services.h"

namespace cr {

bool PlayerSettings::SoundOn() { return Load(Services::save(), kSoundOn); }
bool PlayerSettings::VibrationOn() { return Load(Services::save(), kVibrationOn); }

void PlayerSettings::SetSoundOn(bool on) {
  Save(Services::save(), kSoundOn, on);
  // The flag mutes, so the value is inverted: on = true gives muteAll = false.
  AudioSource::muteAll = !on;
}

void PlayerSettings::SetVibrationOn(bool on) {
  Save(Services::save(), kVibrationOn, on);
  Haptics::enabled = on;
}

void PlayerSettings::Apply() {
  AudioSource::muteAll = !SoundOn();
  Haptics::enabled = VibrationOn();
}

}  // namespace cr
