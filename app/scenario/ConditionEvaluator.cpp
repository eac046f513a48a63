/*
 * Tests a parsed Condition against the running game and says what was found. Evaluate switches on
 * the kind and reads the matching source: the scene manager, the object tree, the save store, the
 * log, the service dialog or the field registry. Its answer pairs whether the condition held with
 * a text describing the actual state, filled in on success as well as on failure. Saved values
 * take a longer way, through SavedPath to SavedValue and then WalkPath, before ScriptValue::Holds
 * compares them. Nothing is kept here between calls; the launch state and the log window come in
 * with the Context.
 */
#include "app/scenario/ConditionEvaluator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"
#include "engine/core/Reflect.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Inspect.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/save/SaveStore.h"

namespace cr {
namespace {

using Json = nlohmann::json;
using ConditionKind = Condition::Kind;

// Serves as the failure text of conditions that need the object and as the success text of
// `absent`.
std::string Missing(const std::string& name) { return fmt::format("no object \"{}\" in the loaded scenes", name); }

// Walks `.field`, `[i]` and `.Count` (a list's length) from `v`.
std::optional<Json> WalkPath(const Json& v, std::string_view path, std::string& error) {
  // Works on a copy that shrinks to the part reached so far. On {"a":[[4,5],[6]]} the path
  // .a[0].Count goes to the outer list, then to [4,5], then to 2.
  Json cur = v;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      const std::size_t close = path.find(']', i);
      std::size_t index = 0;
      const std::string_view num = path.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
      auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), index);
      // The whole text between the brackets must be a number, so [], [-1], [1x] and an unclosed
      // bracket fail. Passing this test also makes close + 1 below a valid position.
      if (close == std::string_view::npos || num.empty() || ec != std::errc() || p != num.data() + num.size()) {
        error = fmt::format("bad index in {}", path);
        return std::nullopt;
      }
      if (!cur.is_array() || index >= cur.size()) {
        error = fmt::format("index [{}] is outside a list of {}", index, cur.is_array() ? cur.size() : 0);
        return std::nullopt;
      }
      // The element is copied out before cur, which owns it, is replaced.
      Json next = cur[index];
      cur = std::move(next);
      i = close + 1;
      continue;
    }
    std::size_t j = i;
    while (j < path.size() && path[j] != '.' && path[j] != '[') ++j;
    const std::string name(path.substr(i, j - i));
    i = j;
    // Count means the length on a list alone; an object with a field of that name is read like any
    // other object.
    if (name == "Count" && cur.is_array()) {
      cur = cur.size();
    } else if (cur.is_object() && cur.contains(name)) {
      Json next = cur[name];
      cur = std::move(next);
    } else {
      error = fmt::format("no field '{}'", name);
      return std::nullopt;
    }
  }
  return cur;
}

// Covers the three kinds that ask about an object. The lookup includes inactive objects, so a null
// result means the object is missing rather than switched off.
ConditionOutcome Presence(const Condition& c) {
  GameObject* go = Engine::Get().FindIncludingInactive(c.subject);
  switch (c.kind) {
    case ConditionKind::Active:
      if (!go) return {false, Missing(c.subject)};
      if (!go->activeInHierarchy()) return {false, ConditionEvaluator::InactiveReason(*go)};
      return {true, fmt::format("\"{}\" is active", c.subject)};
    case ConditionKind::Inactive:
      if (!go) return {false, Missing(c.subject)};
      if (go->activeInHierarchy()) return {false, fmt::format("\"{}\" is active", c.subject)};
      return {true, ConditionEvaluator::InactiveReason(*go)};
    default:  // Absent
      if (!go) return {true, Missing(c.subject)};
      return {false, fmt::format("\"{}\" is there ({}) at {}", c.subject,
                                 go->activeInHierarchy() ? "active" : "inactive", go->Path())};
  }
}

ConditionOutcome Log(const Condition& c, const ConditionEvaluator::Context& ctx) {
  // `until log ...` asks every frame: test with Contains and look for the line only to report it.
  const bool present = Debug::Contains(c.subject, ctx.logWindowStart);
  // The line found is reported for `nolog` too, where it is the reason for the failure.
  const bool held = c.kind == ConditionKind::Log ? present : !present;
  if (present) {
    for (const LogEntry& e : Debug::Since(ctx.logWindowStart))
      if (e.text.find(c.subject) != std::string::npos) return {held, fmt::format("[{}] {}", ToString(e.level), e.text)};
  }
  const char* window = ctx.windowFromMark ? "since the last mark" : "since launch";
  // The subtraction stops at zero when the window starts past the last entry: 50 and 42 give 8
  // lines, 50 and 60 give 0.
  return {held, fmt::format("no line containing \"{}\" {} ({} lines)", c.subject, window,
                            Debug::LastSeq() - std::min(Debug::LastSeq(), ctx.logWindowStart))};
}

}  // namespace

// Expects an object that is not active in the hierarchy. The object's own flag is looked at first,
// then its parents from the nearest up, so the text names the closest cause. If all those flags
// are on, the scene is given as the cause.
std::string ConditionEvaluator::InactiveReason(const GameObject& go) {
  if (!go.activeSelf()) return fmt::format("\"{}\" is inactive", go.name);
  for (const Transform* p = go.transform().parent(); p; p = p->parent()) {
    const GameObject& g = p->gameObject();
    if (!g.activeSelf()) return fmt::format("\"{}\" is inactive: its parent \"{}\" is inactive", go.name, g.name);
  }
  return fmt::format("\"{}\" is inactive (its scene is not live)", go.name);
}

// Finds the key's line in the store's dump and rebuilds a typed value from it. A line reads as
// key, type and text with blanks between: `Gems int 15` leaves `int 15` after the prefix and
// yields the number 15.
std::optional<Json> ConditionEvaluator::SavedValue(const SaveStore& store, const std::string& key) {
  if (!store.HasKey(key)) return std::nullopt;
  // The store keeps each value's type; its dump is the one place that shows it without a
  // wrong-type warning in the log.
  std::istringstream in(store.Dump());
  std::string line;
  // The trailing blank keeps Gems from matching a line for GemsTotal.
  const std::string prefix = key + " ";
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = line.substr(prefix.size());
    const std::size_t blank = rest.find(' ');
    if (blank == std::string::npos) continue;
    const std::string type = rest.substr(0, blank);
    // Cut at the first blank after the type, so the text may hold blanks of its own.
    const std::string text = rest.substr(blank + 1);
    if (type == "int" || type == "float" || type == "json") {
      // Exceptions are off: text that does not parse gives a discarded value instead of a throw.
      Json v = Json::parse(text, nullptr, false);
      if (!v.is_discarded()) return v;
      // JSON has no number for these, so they stay as text.
      if (type == "float") return Json(text);  // nan, inf
    } else if (type == "bool") {
      return Json(text == "true");
    }
  }
  return std::nullopt;
}

std::optional<Json> ConditionEvaluator::SavedPath(const SaveStore& store, const std::string& keyAndPath,
                                                  std::string& error) {
  std::string key = keyAndPath;
  std::string path;
  // The full string is tried as a key first, so a key that itself contains a dot or bracket can be
  // reached. Otherwise the first of those ends the key: CardDB[0].currentCardAmount[2] becomes
  // CardDB and [0].currentCardAmount[2].
  if (!store.HasKey(keyAndPath)) {
    const std::size_t cut = keyAndPath.find_first_of(".[");
    if (cut != std::string::npos) {
      key = keyAndPath.substr(0, cut);
      path = keyAndPath.substr(cut);
    }
  }
  auto v = SavedValue(store, key);
  if (!v) {
    error = fmt::format("no key \"{}\" in the store", key);
    return std::nullopt;
  }
  if (path.empty()) return v;
  auto found = WalkPath(*v, path, error);
  // WalkPath names just the step that failed, so the full path and the saved value are added
  // around it.
  if (!found) error = fmt::format("{}: {} (saved {})", keyAndPath, error, ScriptValue::Show(*v));
  return found;
}

ConditionOutcome ConditionEvaluator::Evaluate(const Condition& c, const Context& ctx) {
  switch (c.kind) {
    case ConditionKind::Scene: {
      if (!ctx.launched) return {false, "no scene: the game has not launched yet"};
      const SceneInfo s = SceneManager::GetActiveScene();
      return {s.name == c.subject, fmt::format("scene \"{}\"", s.name)};
    }
    case ConditionKind::Active:
    case ConditionKind::Inactive:
    case ConditionKind::Absent: return Presence(c);
    case ConditionKind::Text: {
      GameObject* go = Engine::Get().FindIncludingInactive(c.subject);
      if (!go) return {false, Missing(c.subject)};
      const std::string* label = Inspect::Label(*go);
      // An object without a label fails for != as well as for =.
      if (!label) return {false, fmt::format("\"{}\" has no text label", c.subject)};
      // Compares characters, not numbers: a label 015 does not equal 15.
      const bool same = *label == c.valueText;
      return {c.op == CompareOp::Eq ? same : !same, fmt::format("text {}", SafeDump(Json(*label)))};
    }
    case ConditionKind::Save: {
      std::string error;
      auto v = SavedPath(Services::save(), c.subject, error);
      // A missing key or path fails whatever the operator, != included.
      if (!v) return {false, error};
      std::string why;
      const bool held = ScriptValue::Holds(*v, c.op, c.value, &why);
      // The explanation from Holds wins when there is one; otherwise the value read is shown.
      return {held, why.empty() ? ScriptValue::Show(*v) : why};
    }
    case ConditionKind::NoSave: {
      // The subject is taken whole as a key here, with no path cut off.
      auto v = SavedValue(Services::save(), c.subject);
      if (!v) return {true, fmt::format("no key \"{}\"", c.subject)};
      return {false, fmt::format("{} = {}", c.subject, ScriptValue::Show(*v))};
    }
    case ConditionKind::Log:
    case ConditionKind::NoLog: return Log(c, ctx);
    case ConditionKind::Dialog: {
      const std::optional<ServiceDialog> d = PlatformServices::dialog();
      const std::string up = d ? d->name : "none";
      return {up == c.subject, d ? fmt::format("dialog {} is up", up) : std::string("no dialog is up")};
    }
    case ConditionKind::Field: {
      std::string error;
      const Json v = Registry::Read(c.subject, error);
      // Failure shows in the error text alone, so it is tested before the value is used.
      if (!error.empty()) return {false, error};
      std::string why;
      const bool held = ScriptValue::Holds(v, c.op, c.value, &why);
      return {held, why.empty() ? ScriptValue::Show(v) : why};
    }
  }
  // Reached only by a kind outside the enum, as each enumerator returns above.
  return {false, "unknown condition"};
}

}  // namespace cr
