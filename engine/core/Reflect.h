#pragma once
// The field registry. Every class whose fields are saved, inspected or set from outside declares
// them once, one a line:
//
//   struct Slot {
//     int level = 0;
//     std::vector<int> counts;
//     Ref<GameObject> icon;
//     static void DeclareFields(cr::Fields<Slot>& f) {
//       CR_FIELD(f, level);
//       CR_FIELD(f, counts);
//       f("iconObject", &Slot::icon);  // a field known under another name
//     }
//   };
//
// The declaration serves three users: record (de)serialisation as JSON (ToJson/FromJson), reading
// and writing by path (Registry::Read/Write) and dumps of a whole instance. Classes with a
// class-wide instance are registered by name with Registry::AddInstance<T>(), which needs
// `static T* Instance()`; paths start from them ("Slots.level", "Slots.counts[2]",
// "Slots.counts.Count" for a list's length, a reference reading as its object's name).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace cr {

using Json = nlohmann::json;

struct TypeInfo;

template <typename T>
class Fields;

template <typename T>
concept Declared = requires(Fields<T>& f) { T::DeclareFields(f); };

template <typename T>
concept Named = requires(const T& t) {
  { t.name } -> std::convertible_to<std::string>;
};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename T>
struct IsShared : std::false_type {};
template <typename T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <typename T>
const TypeInfo& TypeInfoOf();

namespace detail {
// A reference is written as the name of the scene object it points at (or belongs to).
std::string RefName(const RefBase& r);
// Reading one back asks the scene layer, which installs the look-up: the object found by that name
// or path, then its parts in order; the first of the wanted type is taken. Empty when none.
using RefCandidateFinder = std::vector<Object*> (*)(const std::string& name);
void SetRefCandidateFinder(RefCandidateFinder finder);
std::vector<Object*> RefCandidates(const std::string& name);
}  // namespace detail

template <typename T>
Json TypeInfoOfJson(const T& v);
template <typename T>
bool TypeInfoFromJson(const Json& j, T& out);

// ---- values to JSON and back ----------------------------------------------------------------

template <typename T>
Json ToJson(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return Json(v);
  } else if constexpr (std::is_enum_v<T>) {
    return Json(static_cast<int>(v));
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return Json::array({v.x, v.y});
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return Json::array({v.x, v.y, v.z});
  } else if constexpr (std::is_same_v<T, Vector4>) {
    return Json::array({v.x, v.y, v.z, v.w});
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    return Json::array({v.x, v.y, v.z, v.w});
  } else if constexpr (std::is_same_v<T, Color>) {
    return Json::array({v.r, v.g, v.b, v.a});
  } else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(ToJson(e));
    return a;
  } else if constexpr (IsMap<T>::value) {
    Json o = Json::object();
    for (const auto& [k, val] : v) {
      Json key = ToJson(k);
      o[key.is_string() ? key.template get<std::string>() : key.dump()] = ToJson(val);
    }
    return o;
  } else if constexpr (IsRef<T>::value) {
    return v ? Json(detail::RefName(v)) : Json(nullptr);
  } else if constexpr (IsShared<T>::value) {
    if constexpr (Named<typename T::element_type>) {
      return v ? Json(v->name) : Json(nullptr);
    } else {
      return v ? Json("<set>") : Json(nullptr);
    }
  } else if constexpr (Declared<T>) {
    return TypeInfoOfJson(v);
  } else {
    static_assert(sizeof(T) == 0, "this field type has no JSON form; leave it out of DeclareFields");
  }
}

template <typename T>
bool FromJson(const Json& j, T& out) {
  try {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return false;
      out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer() && !j.is_number_unsigned()) return false;
      out = j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) return false;
      out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return false;
      out = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
      if (!j.is_number_integer()) return false;
      out = static_cast<T>(j.get<int>());
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                         std::is_same_v<T, Quaternion>) {
      constexpr int n = std::is_same_v<T, Vector2> ? 2 : (std::is_same_v<T, Vector3> ? 3 : 4);
      if (!j.is_array() || j.size() != n) return false;
      for (int i = 0; i < n; ++i)
        if (!j[static_cast<std::size_t>(i)].is_number()) return false;
      for (int i = 0; i < n; ++i) out[i] = j[static_cast<std::size_t>(i)].get<float>();
    } else if constexpr (std::is_same_v<T, Color>) {
      if (!j.is_array() || j.size() != 4) return false;
      out = Color{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return false;
      T tmp;
      tmp.reserve(j.size());
      for (const Json& e : j) {
        typename T::value_type v{};
        if (!FromJson(e, v)) return false;
        tmp.push_back(std::move(v));
      }
      out = std::move(tmp);
    } else if constexpr (IsMap<T>::value) {
      if (!j.is_object()) return false;
      T tmp;
      for (auto it = j.begin(); it != j.end(); ++it) {
        typename T::key_type k{};
        Json key = Json::parse(it.key(), nullptr, false);
        if (key.is_discarded() || !FromJson(key, k)) {
          if (!FromJson(Json(it.key()), k)) return false;
        }
        typename T::mapped_type v{};
        if (!FromJson(it.value(), v)) return false;
        tmp.emplace(std::move(k), std::move(v));
      }
      out = std::move(tmp);
    } else if constexpr (IsRef<T>::value) {
      using U = std::remove_pointer_t<decltype(out.get())>;
      if (j.is_null()) {
        out = nullptr;
        return true;
      }
      if (!j.is_string()) return false;
      U* found = nullptr;
      for (Object* o : detail::RefCandidates(j.get<std::string>()))
        if ((found = dynamic_cast<U*>(o))) break;
      if (!found) return false;
      out = Ref<U>(found);
    } else if constexpr (IsShared<T>::value) {
      return false;  // assets are not replaced from text
    } else if constexpr (Declared<T>) {
      return TypeInfoFromJson(j, out);
    } else {
      static_assert(sizeof(T) == 0, "this field type has no JSON form; leave it out of DeclareFields");
    }
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

// ---- type descriptions ----------------------------------------------------------------------

struct Cursor {
  const TypeInfo* type = nullptr;
  void* object = nullptr;
};

struct FieldInfo {
  std::string name;
  std::function<Json(const void*)> get;
  std::function<bool(void*, const Json&)> set;
  std::function<Cursor(void*)> deref;  // set for references to declared classes
};

namespace detail {
// Why the last range check of this thread refused a value (empty: none refused); Registry::Write
// says it in its error.
std::string& RangeRefusal();
// Every number in `j` (a number, or lists of them) within [lo, hi]; otherwise false, said in
// RangeRefusal().
bool WithinRange(const Json& j, const std::string& field, double lo, double hi);
}  // namespace detail

struct TypeInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::function<void*()> instance;  // class-wide instance, when the class has one
  const FieldInfo* Field(std::string_view n) const {
    for (const FieldInfo& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  Json ToJson(const void* obj) const {
    Json o = Json::object();
    for (const FieldInfo& f : fields) o[f.name] = f.get(obj);
    return o;
  }
  // Sets every field present in `j`; fields missing from `j` keep their values. False when a
  // present field has the wrong form (the fields before it are already set).
  bool FromJson(const Json& j, void* obj) const {
    if (!j.is_object()) return false;
    for (const FieldInfo& f : fields) {
      auto it = j.find(f.name);
      if (it != j.end() && !f.set(obj, *it)) return false;
    }
    return true;
  }
};

// Declares the member `field` of the class being declared under its own name.
#define CR_FIELD(f, field) (f)(#field, &std::remove_reference_t<decltype(f)>::Owner::field)

template <typename T>
class Fields {
 public:
  using Owner = T;
  explicit Fields(TypeInfo& info) : info_(info) {}
  template <typename F>
  Fields& operator()(const char* name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.get = [member](const void* o) { return cr::ToJson(static_cast<const T*>(o)->*member); };
    f.set = [member](void* o, const Json& j) { return cr::FromJson(j, static_cast<T*>(o)->*member); };
    if constexpr (IsRef<F>::value) {
      using U = std::remove_pointer_t<decltype(std::declval<F>().get())>;
      if constexpr (Declared<U>) {
        f.deref = [member](void* o) -> Cursor {
          U* target = (static_cast<T*>(o)->*member).get();
          return target ? Cursor{&TypeInfoOf<U>(), target} : Cursor{};
        };
      }
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // Bounds the field declared last (a number, or each number of a list): a value outside
  // [lo, hi] is refused when the field is set from JSON, so a write by path cannot put a value
  // there that saved progress never holds (CR_FIELD(f, StageNum).Range(0, kMaxStageNum)).
  Fields& Range(double lo, double hi) {
    FieldInfo& f = info_.fields.back();
    f.set = [set = std::move(f.set), name = f.name, lo, hi](void* o, const Json& j) {
      return detail::WithinRange(j, name, lo, hi) && set(o, j);
    };
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <typename T>
const TypeInfo& TypeInfoOf() {
  static const TypeInfo info = [] {
    TypeInfo t;
    Fields<T> f(t);
    T::DeclareFields(f);
    return t;
  }();
  return info;
}

template <typename T>
Json TypeInfoOfJson(const T& v) {
  return TypeInfoOf<T>().ToJson(&v);
}

template <typename T>
bool TypeInfoFromJson(const Json& j, T& out) {
  T tmp = out;
  if (!TypeInfoOf<T>().FromJson(j, &tmp)) return false;
  out = std::move(tmp);
  return true;
}

// ---- registry of classes reachable by name ----------------------------------------------------

class Registry {
 public:
  template <typename T>
  static void AddInstance(const std::string& name) {
    TypeInfo t = TypeInfoOf<T>();
    t.name = name;
    t.instance = []() -> void* { return T::Instance(); };
    Add(std::move(t));
  }
  static void Add(TypeInfo info);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<std::string> Names();

  // Value at a path ("GameManager.gemCount", "CardManager.cardDBs[0].currentCardAmount[2]",
  // "TradeManager.OpponentTradingCard.Count"); a reference reads as its object's name.
  // On failure returns null and says why in `error`.
  static Json Read(const std::string& path, std::string& error);
  // Writes the value at a path; false with `error` when the path or the value does not fit.
  static bool Write(const std::string& path, const Json& value, std::string& error);
  // All fields of a class's live instance, or null.
  static Json Dump(std::string_view name);
};

}  // namespace cr
