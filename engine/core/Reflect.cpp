/*
 * Reads and writes the fields of live instances by text path. A path is split into name and index
 * steps: the first finds a registered class and its instance, later names are followed through
 * references, and the steps left over are walked inside the JSON form of the last field. A read
 * returns a copy of what it finds, while a write edits that JSON and hands the whole field back to
 * its setter. A class has to be registered before a path can start from it.
 */
#include "engine/core/Reflect.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "engine/core/JsonText.h"

namespace cr {

namespace detail {

std::string RefName(const RefBase& r) {
  Object* o = r.raw();
  return o ? o->ObjectName() : std::string();
}

namespace {
// Null until a finder is installed; look-ups by name give an empty list until then.
RefCandidateFinder& Finder() {
  static RefCandidateFinder finder = nullptr;
  return finder;
}
}  // namespace

void SetRefCandidateFinder(RefCandidateFinder finder) { Finder() = finder; }

std::vector<Object*> RefCandidates(const std::string& name) {
  return Finder() ? Finder()(name) : std::vector<Object*>{};
}

// One text per thread, because setters return only a bool and the reason has to travel beside it
// to Registry::Write.
std::string& RangeRefusal() {
  thread_local std::string refusal;
  return refusal;
}

// Descends into nested lists, so [[1, 2], [3, 9]] against 0 to 5 stops at the 9 and names it in
// the refusal. NaN fails both comparisons and is refused too.
bool WithinRange(const Json& j, const std::string& field, double lo, double hi) {
  if (j.is_array()) {
    for (const Json& e : j)
      if (!WithinRange(e, field, lo, hi)) return false;
    return true;
  }
  if (!j.is_number()) return true;  // the field's own reading refuses another kind
  const double v = j.get<double>();
  if (v >= lo && v <= hi) return true;
  RangeRefusal() = fmt::format("{} holds {} to {}, not {}", field, lo, hi, SafeDump(j));
  return false;
}

}  // namespace detail

namespace {

// Built on first use, so a class registered during static initialisation finds the map ready. The
// transparent comparison lets Find search by string_view without building a string.
std::map<std::string, TypeInfo, std::less<>>& Types() {
  static std::map<std::string, TypeInfo, std::less<>> types;
  return types;
}

struct Step {
  std::string name;  // empty for an index step
  long index = -1;
};

// Turns "Slots.counts[2]" into the names Slots and counts and the index 2. Dots only separate, so
// "A..B" gives the same steps as "A.B".
bool ParsePath(const std::string& path, std::vector<Step>& steps, std::string& error) {
  std::size_t i = 0;
  const std::size_t n = path.size();
  while (i < n) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      const std::size_t close = path.find(']', i);
      if (close == std::string::npos) {
        error = "missing ']' in " + path;
        return false;
      }
      const std::string num = path.substr(i + 1, close - i - 1);
      // Only digits pass, so an index is never negative and WalkJson needs to test just the upper
      // bound.
      if (num.empty() || !std::all_of(num.begin(), num.end(), [](unsigned char c) { return std::isdigit(c); })) {
        error = "bad index [" + num + "] in " + path;
        return false;
      }
      long index = 0;
      if (std::from_chars(num.data(), num.data() + num.size(), index).ec != std::errc()) {
        error = "index [" + num + "] is too large in " + path;
        return false;
      }
      steps.push_back({"", index});
      i = close + 1;
      continue;
    }
    std::size_t j = i;
    while (j < n && path[j] != '.' && path[j] != '[') ++j;
    steps.push_back({path.substr(i, j - i), -1});
    i = j;
  }
  if (steps.empty() || steps[0].name.empty()) {
    error = "a path starts with a class name: " + path;
    return false;
  }
  return true;
}

// Walks the steps inside a JSON value, for reading (J = const Json) or for writing (J = Json).
// Given a scratch value, `Count` on an array gives its length, held there; a write passes none,
// since a length is no place to write to.
template <typename J>
J* WalkJson(J& root, const std::vector<Step>& steps, std::size_t from, Json* scratch, std::string& error) {
  J* cur = &root;
  for (std::size_t k = from; k < steps.size(); ++k) {
    const Step& s = steps[k];
    if (s.name.empty()) {
      if (!cur->is_array() || s.index >= static_cast<long>(cur->size())) {
        error = fmt::format("index [{}] is outside a list of {}", s.index, cur->is_array() ? cur->size() : 0);
        return nullptr;
      }
      cur = &(*cur)[static_cast<std::size_t>(s.index)];
    } else if (scratch && s.name == "Count" && cur->is_array()) {
      *scratch = cur->size();
      // The length is not stored in the JSON itself, so it goes into the caller's scratch, which
      // outlives this call.
      cur = scratch;
    } else {
      // The key is checked before operator[], which would insert a null for a missing key on a
      // write and is undefined for one on a read.
      if (!cur->is_object() || !cur->contains(s.name)) {
        error = "no field '" + s.name + "'";
        return nullptr;
      }
      cur = &(*cur)[s.name];
    }
  }
  return cur;
}

// Follows class steps (through references) as far as they go; returns the index of the first
// step that names a field whose value is walked as JSON.
bool Locate(const std::vector<Step>& steps, Cursor& cur, const FieldInfo*& field, std::size_t& next,
            std::string& error) {
  const TypeInfo* t = Registry::Find(steps[0].name);
  if (!t) {
    error = "no class '" + steps[0].name + "' with an instance";
    return false;
  }
  void* obj = t->instance ? t->instance() : nullptr;
  if (!obj) {
    error = steps[0].name + " has no live instance";
    return false;
  }
  cur = {t, obj};
  std::size_t k = 1;
  while (true) {
    if (k >= steps.size()) {
      field = nullptr;
      next = k;
      return true;
    }
    if (steps[k].name.empty()) {
      error = "cannot index " + cur.type->name;
      return false;
    }
    const FieldInfo* f = cur.type->Field(steps[k].name);
    if (!f) {
      // Descriptions reached through a reference come from TypeInfoOf, which sets no name, so the
      // message falls back on the path's first class.
      error =
          fmt::format("{} has no field '{}'", cur.type->name.empty() ? steps[0].name : cur.type->name, steps[k].name);
      return false;
    }
    // A reference is followed only when another name comes after it. As the last step it stays a
    // plain field, which is how it can be read as its object's name or pointed at another object.
    if (f->deref && k + 1 < steps.size() && !steps[k + 1].name.empty()) {
      Cursor c = f->deref(cur.object);
      if (!c.object) {
        error = "reference '" + steps[k].name + "' is empty";
        return false;
      }
      cur = c;
      k += 1;
      continue;
    }
    field = f;
    next = k + 1;
    return true;
  }
}

}  // namespace

void Registry::Add(TypeInfo info) {
  // Copied out first, because the call below moves info into the map. Adding a known name replaces
  // its entry in place, so pointers from Find stay valid and show the new description.
  std::string name = info.name;
  Types().insert_or_assign(std::move(name), std::move(info));
}

const TypeInfo* Registry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::Names() {
  std::vector<std::string> out;
  for (const auto& [k, v] : Types()) out.push_back(k);
  return out;
}

Json Registry::Read(const std::string& path, std::string& error) {
  std::vector<Step> steps;
  if (!ParsePath(path, steps, error)) return nullptr;
  Cursor cur;
  const FieldInfo* field = nullptr;
  std::size_t next = 0;
  if (!Locate(steps, cur, field, next, error)) return nullptr;
  if (!field) return cur.type->ToJson(cur.object);
  const Json value = field->get(cur.object);
  Json scratch;
  const Json* found = WalkJson(value, steps, next, &scratch, error);
  if (!found) {
    error = path + ": " + error;
    return nullptr;
  }
  // The result is copied because found points into value or scratch, both local to this call.
  return *found;
}

bool Registry::Write(const std::string& path, const Json& value, std::string& error) {
  std::vector<Step> steps;
  if (!ParsePath(path, steps, error)) return false;
  Cursor cur;
  const FieldInfo* field = nullptr;
  std::size_t next = 0;
  if (!Locate(steps, cur, field, next, error)) return false;
  if (!field) {
    error = path + " names a whole object; name a field";
    return false;
  }
  // A field is set whole: for "Slots.counts[2]" the full list is fetched, entry 2 is replaced and
  // the list goes back through set. A range on the field therefore checks the other entries as
  // well.
  Json whole = field->get(cur.object);
  Json* slot = WalkJson(whole, steps, next, nullptr, error);
  if (!slot) {
    error = path + ": " + error;
    return false;
  }
  // Keep the stored kind: an integer field takes 3, a float field takes 3 and 2.5.
  if (slot->is_number_float() && value.is_number()) {
    *slot = value.get<double>();
  } else {
    *slot = value;
  }
  // Cleared first, since set can also fail on the kind of value without writing a reason, and an
  // older refusal would then be reported for this write.
  detail::RangeRefusal().clear();
  if (!field->set(cur.object, whole)) {
    const std::string& range = detail::RangeRefusal();
    error = range.empty() ? fmt::format("{}: the value {} does not fit", path, SafeDump(value))
                          : fmt::format("{}: {}", path, range);
    return false;
  }
  return true;
}

Json Registry::Dump(std::string_view name) {
  const TypeInfo* t = Find(name);
  // A class without an instance getter gives null, the same as one whose instance is not alive.
  if (!t || !t->instance) return nullptr;
  void* obj = t->instance();
  return obj ? t->ToJson(obj) : Json(nullptr);
}

}  // namespace cr
