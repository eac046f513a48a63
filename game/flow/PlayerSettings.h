#pragma once
// The player's own switches from the settings panel: sound and vibration, both on until turned off,
// saved at once ("SoundOn", "VibrationOn") and applied to the engine's switches
// (AudioSource::muteAll, Haptics::enabled). Apply() puts the saved values in force; the scenes call
// it when they are built, so a launch starts with the player's choice. Main thread only.
namespace cr {

class PlayerSettings {
 public:
  static bool SoundOn();
  static bool VibrationOn();
  static void SetSoundOn(bool on);
  static void SetVibrationOn(bool on);
  static void Apply();
};

}  // namespace cr
