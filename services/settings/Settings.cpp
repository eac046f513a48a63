/*
 * Reads the JSON settings file over a set of defaults and keeps the result as the process's
 * current settings. Load turns a path into text, FromJsonText lays the values it finds over a copy
 * of the defaults, and the result becomes current even when part of the file was refused.
 * Function-local statics hold the state: the current settings, the text of the last load error and
 * the defaults. Defaults handed over after a load take effect at the next one, so SetDefaults
 * belongs before the first Get().
 */
#include "services/settings/Settings.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"

namespace cr {
namespace {

// Empty until a Load or Set, and again after Reset; Get() takes empty as the sign to load.
std::optional<Settings>& Current() {
  static std::optional<Settings> current;
  return current;
}

std::string& LoadErrorText() {
  static std::string text;
  return text;
}

Settings& HandedDefaults() {
  static Settings defaults = Settings::BuiltIn();
  return defaults;
}

// Reads one string value at obj[key] into `out`; a wrong type is reported and leaves the default.
// The first mismatch is the one said, in the data files' words: "KEYPATH: expected ..., found ...".
void Mismatch(std::string& error, const std::string& key, const char* expected, const nlohmann::json& found) {
  // A later mismatch is dropped, so the caller must pass in an empty `error` to learn of this one.
  // The value found is cut to 60 bytes to keep the message short.
  if (error.empty()) error = fmt::format("{}: expected {}, found {}", key, expected, SafeDump(found).substr(0, 60));
}

void ReadString(const nlohmann::json& obj, const char* key, const std::string& where, std::string& out,
                std::string& error) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_string()) {
    // With `where` "ads.ios" and key "banner", a value of 5 gives "ads.ios.banner: expected a
    // text, found 5". A JSON null is reported too, as it is not a string.
    Mismatch(error, where + "." + key, "a text", *it);
    return;
  }
  out = it->get<std::string>();
}

void ReadUnits(const nlohmann::json& ads, const char* key, AdUnitIds& out, std::string& error) {
  auto it = ads.find(key);
  if (it == ads.end()) return;
  const std::string where = std::string("ads.") + key;
  if (!it->is_object()) {
    Mismatch(error, where, "an object {...}", *it);
    return;
  }
  ReadString(*it, "banner", where, out.banner, error);
  ReadString(*it, "appOpen", where, out.appOpen, error);
  ReadString(*it, "interstitial", where, out.interstitial, error);
  ReadString(*it, "rewarded", where, out.rewarded, error);
  ReadString(*it, "rewardedInterstitial", where, out.rewardedInterstitial, error);
}

}  // namespace

Settings Settings::BuiltIn() {
  Settings s;
  // Filled by position, so the order must follow AdUnitIds; all five are strings, so the compiler
  // would accept a swapped pair.
  s.ads.test = {"sim-test/banner", "sim-test/appopen", "sim-test/interstitial", "sim-test/rewarded",
                "sim-test/rewarded-interstitial"};
  return s;
}

Settings Settings::Defaults() { return HandedDefaults(); }

void Settings::SetDefaults(Settings defaults) { HandedDefaults() = std::move(defaults); }

Settings Settings::FromJsonText(const std::string& text, std::string& error) {
  Settings s = Defaults();
  std::string why;
  const nlohmann::json doc = ParseJsonText(text, why);
  if (doc.is_discarded() || !doc.is_object()) {
    error = doc.is_discarded() ? "not valid JSON: " + why : "expected an object {...} at the top";
    return s;
  }
  if (auto ads = doc.find("ads"); ads != doc.end()) {
    if (!ads->is_object()) {
      Mismatch(error, "ads", "an object {...}", *ads);
    } else {
      ReadUnits(*ads, "android", s.ads.android, error);
      ReadUnits(*ads, "ios", s.ads.ios, error);
      ReadUnits(*ads, "test", s.ads.test, error);
      ReadString(*ads, "rewardedInterstitialKeyword", "ads", s.ads.rewardedInterstitialKeyword, error);
    }
  }
  ReadString(doc, "storeUrl", "settings", s.storeUrl, error);
  return s;
}

bool Settings::Load(const std::string& path, std::string& error) {
  LoadErrorText().clear();
  std::string text, why;
  if (!ReadDataFile(path, text, why)) {
    error = path + ": " + why;
    Current() = Defaults();
    if (why == "is missing") {
      // No file at all is a game with every default.
      Debug::LogWarning("Settings: cannot read " + path + "; using the built-in defaults");
    } else {
      // Kept for LoadError(); the missing-file branch above leaves that text empty, though both
      // return false with `error` set.
      LoadErrorText() = error;
      Debug::LogWarning("Settings: " + error);
    }
    return false;
  }
  std::string parseError;
  Current() = FromJsonText(text, parseError);
  if (!parseError.empty()) {
    error = path + ": " + parseError;
    LoadErrorText() = error;
    Debug::LogWarning("Settings: " + error + "; the built-in default is used there");
    return false;
  }
  return true;
}

const std::string& Settings::LoadError() { return LoadErrorText(); }

const Settings& Settings::Get() {
  // Load sets the current settings on every path, failed ones included, so the dereference below
  // holds and the result can be ignored here.
  if (!Current()) {
    std::string error;
    Load(DefaultPath(), error);
  }
  return *Current();
}

void Settings::Set(Settings settings) { Current() = std::move(settings); }

std::string Settings::DataDir() {
  // A variable set to the empty string counts as unset.
  if (const char* dir = std::getenv("CR_DATA_DIR"); dir && *dir) return dir;
  return std::string(CR_SOURCE_DIR) + "/content/data";
}

std::string Settings::DefaultPath() { return DataDir() + "/settings.json"; }

void Settings::Reset() {
  Current().reset();
  LoadErrorText().clear();
}

}  // namespace cr
