#pragma once
// The game's settings file (content/data/settings.json): values that are configuration rather than
// code, such as the ad unit ids per platform, the ad service's test unit ids and the keyword added
// to rewarded-interstitial requests. Every value has a default, so a missing file or a missing key
// still gives a working game. The file is read as the other data files are (a plain file of at most
// 16 MB: never a FIFO or a device); one that cannot be read so, is not valid JSON, or holds a value
// of the wrong type is reported with a warning, the default is kept, and LoadError() names the file
// and the key, so the front-end refuses to start on it as on any broken data file.
//
// The defaults of the game's own values (its ad units, its keyword, its store) are the game's: the
// launcher hands them over with SetDefaults before the first Get(). Built in here are only the ad
// service's published test units.
//
// Settings::Get() loads DefaultPath() (settings.json of the data folder) on first use. Main thread only.
#include <string>

namespace cr {

// One unit id per ad format.
struct AdUnitIds {
  std::string banner;
  std::string appOpen;
  std::string interstitial;
  std::string rewarded;
  std::string rewardedInterstitial;
};

struct AdSettings {
  AdUnitIds android;  // this build's platform set
  AdUnitIds ios;      // kept for the other phone platform; not read by this build
  AdUnitIds test;     // the ad service's test units
  std::string rewardedInterstitialKeyword;
};

class Settings {
 public:
  AdSettings ads;
  // Scheme and host of the store (https only) whose page opens when the in-app review cannot start.
  std::string storeUrl;

  // The built-in defaults: the ad service's test units; every other value empty.
  static Settings BuiltIn();
  // What a missing file or key falls back on: the defaults handed with SetDefaults, or else BuiltIn().
  static Settings Defaults();
  // Makes `defaults` what Load, FromJsonText and the first Get() read the file over. Settings
  // already loaded stay as they are.
  static void SetDefaults(Settings defaults);
  static const Settings& Get();
  // Reads `path` over the defaults and makes it the current settings. False (with a warning logged
  // and `error` set) when the file cannot be read or parsed; the current settings are then the
  // defaults with whatever valid values the file had.
  static bool Load(const std::string& path, std::string& error);
  // Why the last Load refused the file ("PATH: KEYPATH: expected ..., found ..."); empty when it
  // was read, or when there was none.
  static const std::string& LoadError();
  // Parses a settings document over the defaults; unknown keys are ignored.
  static Settings FromJsonText(const std::string& text, std::string& error);
  static void Set(Settings settings);
  // settings.json of the data folder.
  static std::string DefaultPath();
  // Folder of the game's data files (settings, catalogue, maps): $CR_DATA_DIR when set, else
  // content/data of the source tree.
  static std::string DataDir();
  // Forgets the loaded settings; the next Get() loads the file again.
  static void Reset();
};

}  // namespace cr
