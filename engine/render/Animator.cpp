/*
 * Keeps bool parameters in a map by name, each with its default and the time of its last real
 * change. Lookups go through find, so only AddBool creates an entry.
 */
#include "engine/render/Animator.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace cr {

void Animator::AddBool(const std::string& name, bool defaultValue) {
  AnimatorBool& p = parameters_[name];
  p.defaultValue = defaultValue;
  p.value = defaultValue;
  p.changedAt = -1;
  warned_.erase(name);
}

void Animator::SetBool(const std::string& name, bool value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    WarnUnknown(name);
    return;
  }
  // Setting the same value keeps the old time: true set at 2.0 and again at 3.0 still reports 2.0.
  if (it->second.value == value) return;
  it->second.value = value;
  it->second.changedAt = Time::time;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    WarnUnknown(name);
    return false;
  }
  return it->second.value;
}

void Animator::Rebind() {
  for (auto& [name, p] : parameters_) {
    // Written directly, since SetBool would stamp the current time.
    p.value = p.defaultValue;
    p.changedAt = -1;
  }
}

double Animator::LastChanged(const std::string& name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? -1 : it->second.changedAt;
}

void Animator::WarnUnknown(const std::string& name) const {
  // The insert fails for a name already warned about; warned_ is mutable so the const GetBool can
  // record it.
  if (!warned_.insert(name).second) return;
  Debug::LogWarning(fmt::format("Parameter '{}' does not exist. (Animator on '{}')", name, gameObject().name));
}

}  // namespace cr
