#pragma once
// A saved key declared once, with its value type and the default read when it is absent:
//
//   inline constexpr SaveKey<int> kStageNum{"StageNum", 0};
//   int stage = Load(store, kStageNum);
//   Save(store, kStageNum, stage + 1);
//
// Supported types are those of SaveStore: int, bool, float and nlohmann::json (lists of records go
// through JSON). Any other T does not compile.
//
// An int or float key may name the range its value must lie in; a saved value outside it (a store
// edited by hand, or by an older build) is read as the nearest bound, with a warning, so no sum the
// game makes with it can overflow; a value the game would save outside it is saved as the nearest
// bound too (with a warning), so the next read finds it in range:
//
//   inline constexpr SaveKey<int> kStageNum{"StageNum", 0, 0, 100000000};
//
// A float key holding no number (NaN: a NULL written by another tool) reads as its default, and the
// stored value is kept aside first with a warning, as an unreadable value is.
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

#include "services/save/SaveStore.h"

namespace cr {

template <class T>
struct SaveKey {
  const char* name;
  T def;
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
};

namespace detail {
template <class T>
T InRange(const SaveKey<T>& key, T value, bool saving = false) {
  if (!(static_cast<double>(value) < key.lo) && !(static_cast<double>(value) > key.hi)) return value;
  const T bound = static_cast<double>(value) < key.lo ? static_cast<T>(key.lo) : static_cast<T>(key.hi);
  if (saving) {
    Debug::LogWarning(fmt::format("\"{}\" would be saved as {}, outside {} to {}: saved as {}", key.name, value, key.lo,
                                  key.hi, bound));
  } else {
    Debug::LogWarning(
        fmt::format("Saved \"{}\" was {}, outside {} to {}: read as {}", key.name, value, key.lo, key.hi, bound));
  }
  return bound;
}
}  // namespace detail

template <class T>
bool Has(const SaveStore& store, const SaveKey<T>& key) {
  return store.HasKey(key.name);
}

inline int Load(const SaveStore& store, const SaveKey<int>& key) {
  return detail::InRange(key, store.LoadInt(key.name, key.def));
}
inline bool Load(const SaveStore& store, const SaveKey<bool>& key) { return store.LoadBool(key.name, key.def); }
inline float Load(const SaveStore& store, const SaveKey<float>& key) {
  const float v = store.LoadFloat(key.name, key.def);
  if (v == v) return detail::InRange(key, v);
  Debug::LogWarning(fmt::format("save key \"{}\" holds no number; using the default; {}", key.name,
                                store.KeepAside(key.name, "holds no number (NaN)")));
  return key.def;
}
inline nlohmann::json Load(const SaveStore& store, const SaveKey<nlohmann::json>& key) {
  return store.LoadJson(key.name, key.def);
}

// What is stored has the key's type, whatever the argument's: Save(store, kStageNum, x) stores an
// int.
inline bool Save(SaveStore& store, const SaveKey<int>& key, int value) {
  return store.SaveInt(key.name, detail::InRange(key, value, true));
}
inline bool Save(SaveStore& store, const SaveKey<bool>& key, bool value) { return store.SaveBool(key.name, value); }
inline bool Save(SaveStore& store, const SaveKey<float>& key, float value) {
  return store.SaveFloat(key.name, value != value ? value : detail::InRange(key, value, true));
}
inline bool Save(SaveStore& store, const SaveKey<nlohmann::json>& key, const nlohmann::json& value) {
  return store.SaveJson(key.name, value);
}

}  // namespace cr
