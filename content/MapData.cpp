/*
 * Reads map files and turns their JSON into MapData, refusing a file that lacks the expected shape
 * and ranges. All and LoadError share one load of the data folder, done on first use; it goes
 * through LoadFolder, which finds the numbered files and hands each text to Parse. Parse reads the
 * look and track first, because the track's length and width bound the position of every object
 * read after them. One JsonCheck is passed through the helpers and keeps the failure, so a false
 * result only tells the caller to stop.
 */
#include "content/MapData.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/Catalogue.h"
#include "content/ContentFile.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonCheck.h"
#include "engine/core/JsonText.h"

namespace cr {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxObjects = 10000;  // of one kind on one map
constexpr double kMaxCoordinate = 100000;
constexpr int kMaxGateValue = 1000;  // so no sum of a stage's gates comes near the int range
constexpr int kMaxConfetti = 50;

// A placed object: its distance along the track and its sideways offset on the road.
bool Place(JsonCheck& check, const json& j, const std::string& path, float length, float width, MapPlace& p) {
  // Only d is required. A missing x keeps its default of 0, the middle of the road; on a road 40
  // wide it may run from -20 to 20.
  return check.Object(&j, path) && check.Number(j, path, "d", 0, length, p.d, JsonCheck::kRequired) &&
         check.Number(j, path, "x", -width / 2, width / 2, p.x);
}

// Reads the optional list `key` into `out`. Place fills the common fields and `extra` those
// particular to T, returning false to stop. After a failure `out` keeps the items read so far, but
// Parse then drops the whole map.
template <typename T, typename F>
bool ReadList(JsonCheck& check, const json& j, const char* key, float length, float width, std::vector<T>& out,
              F extra) {
  const json* list = check.Get(j, "", key);
  if (!list) return check.ok();
  if (!check.Array(list, key, 0, kMaxObjects)) return false;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string path = JsonCheck::Index(key, i);
    T item;
    if (!Place(check, (*list)[i], path, length, width, item) || !extra((*list)[i], path, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

// An [r, g, b] triple of channels from 0 to 1.
bool ColorValue(JsonCheck& check, const json& c, const std::string& at, Color& out) {
  if (!check.Array(&c, at, 3, 3)) return false;
  float v[3] = {};
  for (std::size_t i = 0; i < 3; ++i)
    if (!check.NumberValue(c[i], JsonCheck::Index(at, i), 0, 1, v[i])) return false;
  out = Color{v[0], v[1], v[2], 1};
  return true;
}

bool ColorAt(JsonCheck& check, const json& parent, const std::string& path, const char* key, Color& out) {
  const json* c = check.Get(parent, path, key);
  if (!c) return check.ok();
  return ColorValue(check, *c, JsonCheck::Key(path, key), out);
}

bool ReadLook(JsonCheck& check, const json& j, MapData::Look& look) {
  const json* l = check.Get(j, "", "look");
  if (!l) return check.ok();
  if (!check.Object(l, "look")) return false;
  if (!ColorAt(check, *l, "look", "sky", look.sky) || !ColorAt(check, *l, "look", "ground", look.ground) ||
      !ColorAt(check, *l, "look", "propColor", look.propColor) ||
      !ColorAt(check, *l, "look", "propColor2", look.propColor2) ||
      !check.Number(*l, "look", "every", 12, 200, look.every))
    return false;
  if (const json* road = check.Get(*l, "look", "road")) {
    if (!check.Array(road, "look.road", 2, 2) || !ColorValue(check, (*road)[0], "look.road[0]", look.roadA) ||
        !ColorValue(check, (*road)[1], "look.road[1]", look.roadB))
      return false;
  } else if (!check.ok()) {
    return false;
  }
  static const std::vector<std::string> kinds{"none",   "tree",     "pine",    "palm", "rock",
                                              "cactus", "building", "crystal", "lamp"};
  // Matches the default of Look::prop, since look.prop is assigned below even when the file names
  // no prop.
  std::string kind = "tree";
  if (!check.OneOf(*l, "look", "prop", kinds, kind)) return false;
  // The position in `kinds` is used as the enum value, so both lists must keep the same order:
  // "palm" is at 3 and PropKind::Palm is 3. OneOf has accepted the word, so the search finds it.
  look.prop = static_cast<MapData::PropKind>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
  return true;
}

}  // namespace

// Fills a local map and moves it to `out` only at the very end, so `out` is untouched when this
// returns false.
bool MapData::Parse(const std::string& text, MapData& out, std::string& error) {
  const json j = ParseJsonText(text, error);
  if (j.is_discarded()) {
    error = "not valid JSON: " + error;
    return false;
  }
  JsonCheck check;
  MapData m;
  m.name = "Map";
  const json* track = nullptr;
  const json* points = nullptr;
  // Each step runs only if those before it passed, so track and points are not null where they are
  // used.
  if (check.Object(&j, "") && check.Text(j, "", "name", 1, 64, m.name) && check.Text(j, "", "title", 0, 64, m.title) &&
      ReadLook(check, j, m.look) && (track = check.Get(j, "", "track", JsonCheck::kRequired)) &&
      check.Object(track, "track") && check.Number(*track, "track", "width", 4, 200, m.width) &&
      (points = check.Get(*track, "track", "points", JsonCheck::kRequired)) &&
      check.Array(points, "track.points", 2, kMaxObjects)) {
    for (std::size_t i = 0; i < points->size() && check.ok(); ++i) {
      const std::string path = JsonCheck::Index("track.points", i);
      const json& p = (*points)[i];
      Vector3 v;
      if (check.Array(&p, path, 3, 3) &&
          check.NumberValue(p[0], JsonCheck::Index(path, 0), -kMaxCoordinate, kMaxCoordinate, v.x) &&
          check.NumberValue(p[1], JsonCheck::Index(path, 1), -kMaxCoordinate, kMaxCoordinate, v.y) &&
          check.NumberValue(p[2], JsonCheck::Index(path, 2), -kMaxCoordinate, kMaxCoordinate, v.z))
        m.points.push_back(v);
    }
  }
  // The curve runs through its points, so it is at least as long as the line joining them: that
  // bounds every distance on the map.
  float length = 0;
  // Points (0, 0, 0), (30, 0, 40) and (30, 0, 140) give 50 + 100 = 150, so objects may have d from
  // 0 to 150.
  for (std::size_t i = 1; i < m.points.size(); ++i) length += glm::length(m.points[i] - m.points[i - 1]);
  if (check.ok() && length <= 0) check.Fail("track.points", "points that make a track of some length", points);

  auto none = [](const json&, const std::string&, auto&) { return true; };
  const float w = m.width;
  // The value of this expression goes unused: the chain stops at the first failure, and check
  // holds it for the tests below.
  check.ok() &&
      ReadList(check, j, "valueGates", length, w, m.valueGates,
               [&](const json& e, const std::string& path, ValueGate& g) {
                 if (!check.Int(e, path, "value", -kMaxGateValue, kMaxGateValue, g.value, JsonCheck::kRequired))
                   return false;
                 return g.value != 0 || check.Fail(JsonCheck::Key(path, "value"), "a value other than 0", &e["value"]);
               }) &&
      ReadList(check, j, "gems", length, w, m.gems, none) &&
      ReadList(
          check, j, "traps", length, w, m.traps,
          [&](const json& e, const std::string& path, Trap& t) { return check.Text(e, path, "id", 0, 64, t.id); }) &&
      ReadList(check, j, "trapButtons", length, w, m.trapButtons,
               [&](const json& e, const std::string& path, TrapButton& b) {
                 return check.Text(e, path, "trap", 0, 64, b.trap);
               }) &&
      ReadList(check, j, "jumpPads", length, w, m.jumpPads, none) &&
      ReadList(check, j, "rewardGates", length, w, m.rewardGates,
               [&](const json& e, const std::string& path, RewardGate& g) {
                 std::string kind = "plain";
                 if (!check.Text(e, path, "name", 1, 64, g.name) ||
                     !check.Number(e, path, "interval", 0.05, 60, g.interval) ||
                     !check.OneOf(e, path, "kind", {"plain", "moving", "movingParent"}, kind))
                   return false;
                 g.kind = kind == "plain"    ? RewardKind::Plain
                          : kind == "moving" ? RewardKind::Moving
                                             : RewardKind::MovingParent;
                 return true;
               });
  if (check.ok()) {
    std::set<std::string> ids;
    for (const Trap& t : m.traps) ids.insert(t.id);
    // Inside the loop m.trapButtons has entries, so j is known to hold that key; operator[] on a
    // const json requires it.
    for (std::size_t i = 0; i < m.trapButtons.size(); ++i) {
      if (!ids.count(m.trapButtons[i].trap)) {
        // The button's "trap" may be absent (it then names the trap without an id): show what is there.
        const json& button = j["trapButtons"][i];
        const auto named = button.find("trap");
        check.Fail(JsonCheck::Key(JsonCheck::Index("trapButtons", i), "trap"), "the id of one of the map's traps",
                   named == button.end() ? nullptr : &*named);
        break;
      }
    }
  }
  if (const json* finish = check.ok() ? check.Get(j, "", "finish", JsonCheck::kRequired) : nullptr) {
    check.Object(finish, "finish") && check.Number(*finish, "finish", "d", 1, length, m.finishD, JsonCheck::kRequired) &&
        check.Int(*finish, "finish", "confetti", 0, kMaxConfetti, m.confetti);
  }
  if (!check.ok()) {
    error = check.error();
    return false;
  }
  out = std::move(m);
  return true;
}

namespace {

struct LoadedMaps {
  std::vector<MapData> maps;
  std::string error;  // the first problem, with the file's path
};

// The static is filled on the first call and kept for the process, whether the load succeeded or
// not, so files changed later are seen only after a restart.
const LoadedMaps& Maps() {
  static const LoadedMaps loaded = [] {
    LoadedMaps out;
    MapData::LoadFolder((std::filesystem::path(Catalogue::DataDir()) / "maps").string(), out.maps, out.error);
    return out;
  }();
  return loaded;
}

}  // namespace

const std::vector<MapData>& MapData::All() {
  const LoadedMaps& loaded = Maps();
  // A static initialiser runs once, so the error is logged on the first call only, however often
  // the maps are asked for.
  static const bool logged = [&] {
    if (!loaded.error.empty()) Debug::LogError("Map templates: " + loaded.error);
    return true;
  }();
  (void)logged;
  return loaded.maps;
}

const std::string& MapData::LoadError() { return Maps().error; }

// On success `error` is left as it was, so callers should go by the return value.
bool MapData::LoadFolder(const std::string& folder, std::vector<MapData>& maps, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path dir(folder);
  maps.clear();
  // Every mapN.json of the folder: they are played in order, so a gap is a missing file, not the end.
  std::set<int> numbers;
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty walk instead of an exception, and the
  // test for no numbers below reports it.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // 8 is the length of "map" plus ".json", so a longer name has something in between:
    // "map12.json" has 10 characters and yields the 2 characters "12".
    if (name.size() > 8 && name.rfind("map", 0) == 0 && name.substr(name.size() - 5) == ".json") {
      const std::string digits = name.substr(3, name.size() - 8);
      // At most five digits are taken, so the number is no more than 99999 and std::stoi cannot
      // overflow.
      if (!digits.empty() && digits.size() < 6 && digits.find_first_not_of("0123456789") == std::string::npos)
        numbers.insert(std::stoi(digits));
    }
  }
  if (numbers.empty()) {
    error = fmt::format("{}: no map files (map0.json, map1.json, ...)", dir.string());
    return false;
  }
  for (int i = 0; i <= *numbers.rbegin(); ++i) {
    const std::string path = (dir / fmt::format("map{}.json", i)).string();
    // With map0, map1 and map3 this stops at 2 and names map3, leaving two maps in the list.
    // upper_bound always finds a number here, because a missing i is below the largest one.
    if (!numbers.count(i)) {
      error = fmt::format("{}: missing (maps are played in order, and map{}.json comes after it)", path,
                          *numbers.upper_bound(i));
      return false;
    }
    std::string text, why;
    MapData m;
    if (!ReadContentFile(path, text, why) || !Parse(text, m, why)) {
      error = fmt::format("{}: {}", path, why);
      return false;
    }
    maps.push_back(std::move(m));
  }
  return true;
}

}  // namespace cr
