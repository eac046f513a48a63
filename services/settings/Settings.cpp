/*
 * Keeps one current settings object and one set of defaults, both in function-local statics. Get()
 * fills the current object on first use by way of Load(), which reads the file and hands its text
 * to FromJsonText(). Parsing starts from a copy of the defaults and overwrites just the fields
 * that are present with the right type. Defaults therefore have to be set before the first load to
 * have an effect on it.
 */
#include "services/settings/Settings.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"

namespace cr {
namespace {

// Empty means nothing is loaded yet, which is what makes Get() read the file.
std::optional<Settings>& Current() {
  static std::optional<Settings> current;
  return current;
}

Settings& HandedDefaults() {
  static Settings defaults = Settings::BuiltIn();
  return defaults;
}

// Reads one string value at obj[key] into `out`; a wrong type is reported and leaves the default.
void ReadString(const nlohmann::json& obj, const char* key, const std::string& where, std::string& out,
                std::string& error) {
  // An absent key is no error. `error` is written on a wrong type and never cleared here, so a
  // good read after a bad one keeps the message.
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_string()) {
    error = where + "." + key + " is not a string";
    return;
  }
  out = it->get<std::string>();
}

void ReadUnits(const nlohmann::json& ads, const char* key, AdUnitIds& out, std::string& error) {
  auto it = ads.find(key);
  if (it == ads.end()) return;
  // Builds the prefix for messages: a number at banner under android gives "ads.android.banner is
  // not a string".
  const std::string where = std::string("ads.") + key;
  if (!it->is_object()) {
    error = where + " is not an object";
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
  // A parse failure yields a discarded value, which is told apart from valid JSON of another kind,
  // such as an array; both return the untouched defaults.
  if (doc.is_discarded() || !doc.is_object()) {
    error = doc.is_discarded() ? "not valid JSON: " + why : "not a JSON object";
    return s;
  }
  if (auto ads = doc.find("ads"); ads != doc.end()) {
    if (!ads->is_object()) {
      // Only the ad values are skipped; storeUrl below is still read.
      error = "ads is not an object";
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    Debug::LogWarning("Settings: " + error + "; using the built-in defaults");
    // Set even on failure, so Get() has a value to return and does not try the file again on each
    // call.
    Current() = Defaults();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string parseError;
  Current() = FromJsonText(text.str(), parseError);
  if (!parseError.empty()) {
    error = path + ": " + parseError;
    Debug::LogWarning("Settings: " + error + "; the built-in default is used there");
    return false;
  }
  return true;
}

const Settings& Settings::Get() {
  // Both outcomes of Load() fill Current(), so the dereference below is valid. The returned
  // reference points into that optional and must not be used after Reset().
  if (!Current()) {
    std::string error;
    Load(DefaultPath(), error);
  }
  return *Current();
}

void Settings::Set(Settings settings) { Current() = std::move(settings); }

std::string Settings::DataDir() {
  // An empty CR_DATA_DIR counts as unset.
  if (const char* dir = std::getenv("CR_DATA_DIR"); dir && *dir) return dir;
  return std::string(CR_SOURCE_DIR) + "/content/data";
}

std::string Settings::DefaultPath() { return DataDir() + "/settings.json"; }

void Settings::Reset() { Current().reset(); }

}  // namespace cr
