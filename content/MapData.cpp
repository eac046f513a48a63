#include "content/MapData.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/Catalogue.h"
#include "engine/core/Debug.h"

namespace cr {
namespace {

using nlohmann::json;

bool Place(const json& j, MapPlace& p, std::string& error) {
  if (!j.is_object() || !j.contains("d") || !j["d"].is_number()) {
    error = "an object without a distance \"d\": " + j.dump();
    return false;
  }
  p.d = j["d"].get<float>();
  p.x = j.value("x", 0.0f);
  return true;
}

template <typename T, typename F>
bool List(const json& j, const char* key, std::vector<T>& out, std::string& error, F extra) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array()) {
    error = fmt::format("\"{}\" is not a list", key);
    return false;
  }
  for (const json& e : *it) {
    T item;
    if (!Place(e, item, error) || !extra(e, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

}  // namespace

bool MapData::Parse(const std::string& text, MapData& out, std::string& error) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  MapData m;
  m.name = j.value("name", std::string("Map"));
  const json track = j.value("track", json::object());
  m.width = track.value("width", 40.0f);
  for (const json& p : track.value("points", json::array())) {
    if (!p.is_array() || p.size() != 3) {
      error = "a track point is not [x, y, z]";
      return false;
    }
    m.points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  }
  if (m.points.size() < 2) {
    error = "the track needs at least two points";
    return false;
  }
  auto none = [](const json&, auto&) { return true; };
  const bool ok = List(j, "valueGates", m.valueGates, error,
                       [&](const json& e, ValueGate& g) {
                         if (!e.contains("value") || !e["value"].is_number_integer() || e["value"].get<int>() == 0) {
                           error = "a value gate needs a non-zero whole \"value\": " + e.dump();
                           return false;
                         }
                         g.value = e["value"].get<int>();
                         return true;
                       }) &&
                  List(j, "gems", m.gems, error, none) &&
                  List(j, "traps", m.traps, error,
                       [](const json& e, Trap& t) {
                         t.id = e.value("id", std::string());
                         return true;
                       }) &&
                  List(j, "trapButtons", m.trapButtons, error,
                       [](const json& e, TrapButton& b) {
                         b.trap = e.value("trap", std::string());
                         return true;
                       }) &&
                  List(j, "jumpPads", m.jumpPads, error, none) &&
                  List(j, "rewardGates", m.rewardGates, error, [&](const json& e, RewardGate& g) {
                    g.name = e.value("name", std::string("GateReward"));
                    g.interval = e.value("interval", 0.5f);
                    const std::string kind = e.value("kind", std::string("plain"));
                    if (kind == "plain") {
                      g.kind = RewardKind::Plain;
                    } else if (kind == "moving") {
                      g.kind = RewardKind::Moving;
                    } else if (kind == "movingParent") {
                      g.kind = RewardKind::MovingParent;
                    } else {
                      error = "unknown reward gate kind \"" + kind + "\"";
                      return false;
                    }
                    return true;
                  });
  if (!ok) return false;
  std::set<std::string> ids;
  for (const Trap& t : m.traps) ids.insert(t.id);
  for (const TrapButton& b : m.trapButtons) {
    if (!ids.count(b.trap)) {
      error = "trap button for unknown trap \"" + b.trap + "\"";
      return false;
    }
  }
  const json finish = j.value("finish", json::object());
  if (!finish.contains("d") || !finish["d"].is_number()) {
    error = "the finish needs a distance \"d\"";
    return false;
  }
  m.finishD = finish["d"].get<float>();
  m.confetti = finish.value("confetti", 3);
  out = std::move(m);
  return true;
}

const std::vector<MapData>& MapData::All() {
  static const std::vector<MapData> maps = [] {
    std::vector<MapData> out;
    for (int i = 0;; ++i) {
      const std::string path = fmt::format("{}/maps/map{}.json", Catalogue::DataDir(), i);
      if (!std::filesystem::exists(path)) break;
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      MapData m;
      std::string error;
      if (!Parse(text.str(), m, error)) {
        Debug::LogError(fmt::format("Map {}: {}", path, error));
        continue;
      }
      out.push_back(std::move(m));
    }
    if (out.empty()) Debug::LogError("No map templates under " + Catalogue::DataDir() + "/maps");
    return out;
  }();
  return maps;
}

}  // namespace cr
