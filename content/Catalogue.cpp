#include "content/Catalogue.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

namespace cr {
namespace {

bool ParseLine(const nlohmann::json& j, CatalogueLine& line, std::string& error) {
  if (!j.is_object()) {
    error = "a line is not an object";
    return false;
  }
  line.name = j.value("name", std::string());
  if (auto look = j.find("look"); look != j.end() && look->is_object()) {
    line.look.hue = look->value("hue", 0.0f);
    line.look.motif = look->value("motif", std::string("bubbles"));
  }
  for (auto [key, list] : {std::pair{"power", &line.power}, std::pair{"amount", &line.amount}}) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != Catalogue::kLevels) {
      error = fmt::format("line \"{}\": \"{}\" needs {} whole numbers", line.name, key, Catalogue::kLevels);
      return false;
    }
    list->clear();
    for (const auto& v : *it) {
      if (!v.is_number_integer()) {
        error = fmt::format("line \"{}\": \"{}\" needs whole numbers", line.name, key);
        return false;
      }
      list->push_back(v.get<int>());
    }
  }
  return true;
}

}  // namespace

std::vector<CardDB> Catalogue::CardDBs() const {
  std::vector<CardDB> out;
  for (const CatalogueLine& l : playerLines) out.push_back(CardDB{0, l.power, l.amount});
  return out;
}

std::vector<OpponentCardDB> Catalogue::OpponentCardDBs() const {
  std::vector<OpponentCardDB> out;
  for (const CatalogueLine& l : specialLines) out.push_back(OpponentCardDB{l.power, l.amount});
  return out;
}

bool Catalogue::Parse(const std::string& text, Catalogue& out, std::string& error) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  Catalogue c;
  for (auto [key, lines] : {std::pair{"playerLines", &c.playerLines}, std::pair{"specialLines", &c.specialLines}}) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) {
      error = fmt::format("\"{}\" is missing", key);
      return false;
    }
    for (const auto& e : *it) {
      CatalogueLine line;
      if (!ParseLine(e, line, error)) return false;
      lines->push_back(std::move(line));
    }
  }
  out = std::move(c);
  return true;
}

std::string Catalogue::DataDir() {
  if (const char* dir = std::getenv("CR_DATA_DIR"); dir && *dir) return dir;
  return std::string(CR_SOURCE_DIR) + "/content/data";
}

const Catalogue& Catalogue::Get() {
  static const Catalogue catalogue = [] {
    const std::string path = DataDir() + "/catalogue.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    Catalogue c;
    std::string error = in ? "" : "cannot be read";
    if (!in || !Parse(text.str(), c, error)) Debug::LogError(fmt::format("Card catalogue {}: {}", path, error));
    return c;
  }();
  return catalogue;
}

}  // namespace cr
