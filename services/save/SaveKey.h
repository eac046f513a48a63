#pragma once
// A saved key declared once, with its value type and the default read when it is absent:
//
//   inline constexpr SaveKey<int> kStageNum{"StageNum", 0};
//   int stage = Load(store, kStageNum);
//   Save(store, kStageNum, stage + 1);
//
// Supported types are those of SaveStore: int, bool, float and nlohmann::json (lists of records go
// through JSON). Any other T does not compile.
#include <nlohmann/json.hpp>

#include "services/save/SaveStore.h"

namespace cr {

template <class T>
struct SaveKey {
  const char* name;
  T def;
};

template <class T>
bool Has(const SaveStore& store, const SaveKey<T>& key) {
  return store.HasKey(key.name);
}

inline int Load(const SaveStore& store, const SaveKey<int>& key) { return store.LoadInt(key.name, key.def); }
inline bool Load(const SaveStore& store, const SaveKey<bool>& key) { return store.LoadBool(key.name, key.def); }
inline float Load(const SaveStore& store, const SaveKey<float>& key) { return store.LoadFloat(key.name, key.def); }
inline nlohmann::json Load(const SaveStore& store, const SaveKey<nlohmann::json>& key) {
  return store.LoadJson(key.name, key.def);
}

// What is stored has the key's type, whatever the argument's: Save(store, kStageNum, x) stores an
// int.
inline bool Save(SaveStore& store, const SaveKey<int>& key, int value) { return store.SaveInt(key.name, value); }
inline bool Save(SaveStore& store, const SaveKey<bool>& key, bool value) { return store.SaveBool(key.name, value); }
inline bool Save(SaveStore& store, const SaveKey<float>& key, float value) { return store.SaveFloat(key.name, value); }
inline bool Save(SaveStore& store, const SaveKey<nlohmann::json>& key, const nlohmann::json& value) {
  return store.SaveJson(key.name, value);
}

}  // namespace cr
