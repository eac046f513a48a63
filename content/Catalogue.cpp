/*
 * Turns the catalogue's JSON text into player and special card lines and hands out their numbers
 * as starting records. Load reads a file and gives its text to Parse, which puts the fields
 * through one JsonCheck and passes a catalogue on only when that check holds. Get and LoadError
 * share a single result, loaded by whichever is called first, so a file changed later goes
 * unnoticed.
 */
#include "content/Catalogue.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/ContentFile.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonCheck.h"
#include "engine/core/JsonText.h"
#include "services/settings/Settings.h"

namespace cr {
namespace {

constexpr std::size_t kMaxLines = 64;
constexpr int kMaxStartingCopies = 1000;

// Stops at the first failed check and may leave the line half filled; Parse then drops it instead
// of adding it.
bool ParseLine(JsonCheck& check, const nlohmann::json& j, const std::string& path, CatalogueLine& line) {
  if (!check.Object(&j, path) || !check.Text(j, path, "name", 1, 32, line.name, JsonCheck::kRequired)) return false;
  if (const nlohmann::json* look = check.Get(j, path, "look")) {
    const std::string lookPath = JsonCheck::Key(path, "look");
    // Set only when there is a look: a line without one keeps an empty motif and hue 0.
    line.look.motif = "bubbles";
    if (!check.Object(look, lookPath) || !check.Number(*look, lookPath, "hue", 0, 360, line.look.hue) ||
        !check.OneOf(*look, lookPath, "motif", LineLook::kMotifs, line.look.motif) ||
        !check.OneOf(*look, lookPath, "hair", LineLook::kHairs, line.look.hair))
      return false;
  }
  for (auto [key, list, most] : {std::tuple{"power", &line.power, kMaxCardPower},
                                 std::tuple{"amount", &line.amount, kMaxStartingCopies}}) {
    const std::string listPath = JsonCheck::Key(path, key);
    const nlohmann::json* values = check.Get(j, path, key, JsonCheck::kRequired);
    if (!check.Array(values, listPath, Catalogue::kLevels, Catalogue::kLevels)) return false;
    // Sized first because IntValue writes straight into the elements; the exact length checked
    // above keeps i within 0 to 3.
    list->assign(Catalogue::kLevels, 0);
    for (std::size_t i = 0; i < values->size(); ++i)
      if (!check.IntValue((*values)[i], JsonCheck::Index(listPath, i), 0, most, (*list)[i])) return false;
  }
  return true;
}

struct LoadedCatalogue {
  Catalogue catalogue;
  std::string error;
};

const LoadedCatalogue& Loaded() {
  static const LoadedCatalogue loaded = [] {
    LoadedCatalogue out;
    // The returned bool can be dropped because a failure leaves its reason in error.
    Catalogue::Load(Catalogue::DataDir() + "/catalogue.json", out.catalogue, out.error);
    return out;
  }();
  return loaded;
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
  const nlohmann::json j = ParseJsonText(text, error);
  if (j.is_discarded()) {
    error = "not valid JSON: " + error;
    return false;
  }
  JsonCheck check;
  // Built apart from out, so a failure leaves the caller's catalogue as it was.
  Catalogue c;
  if (check.Object(&j, "")) {
    for (auto [key, lines] : {std::pair{"playerLines", &c.playerLines}, std::pair{"specialLines", &c.specialLines}}) {
      const nlohmann::json* list = check.Get(j, "", key, JsonCheck::kRequired);
      // Breaking out here or below reports nothing by itself; check.ok() after the loops decides.
      if (!check.Array(list, key, 1, kMaxLines)) break;
      for (std::size_t i = 0; i < list->size(); ++i) {
        CatalogueLine line;
        if (!ParseLine(check, (*list)[i], JsonCheck::Index(key, i), line)) break;
        lines->push_back(std::move(line));
      }
    }
  }
  if (!check.ok()) {
    error = check.error();
    return false;
  }
  out = std::move(c);
  return true;
}

bool Catalogue::Load(const std::string& path, Catalogue& out, std::string& error) {
  std::string text, why;
  // Parse runs only if the read succeeded, so why holds the reason of the step that failed.
  if (!ReadContentFile(path, text, why) || !Parse(text, out, why)) {
    error = fmt::format("{}: {}", path, why);
    out = Catalogue{};
    return false;
  }
  return true;
}

std::string Catalogue::DataDir() { return Settings::DataDir(); }

// The static's initialiser does the logging: an empty error stops at the &&, otherwise the comma
// expression logs and yields true.
const Catalogue& Catalogue::Get() {
  const LoadedCatalogue& loaded = Loaded();
  // The front-ends check the files before they start (and say why they do not); anyone else who
  // reads a broken catalogue is told here, once.
  static const bool logged = !loaded.error.empty() && (Debug::LogError("Card catalogue " + loaded.error), true);
  (void)logged;
  return loaded.catalogue;
}

const std::string& Catalogue::LoadError() { return Loaded().error; }

}  // namespace cr
