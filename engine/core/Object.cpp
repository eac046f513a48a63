/*
 * Ties each object to its own liveness cell, filled on construction and cleared on destruction, so
 * references sharing the cell then read null. It also holds the per-thread clone context slot and
 * the cached type names.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <typeindex>

namespace cr {

namespace {
std::shared_ptr<Life> NewLife() { return std::make_shared<Life>(); }
}  // namespace

Object::Object() : life_(NewLife()) { life_->target = this; }
Object::~Object() { life_->target = nullptr; }
Object::Object(const Object&) : life_(NewLife()) { life_->target = this; }
// Assignment keeps the destination's own cell, so Refs to it stay attached.
Object& Object::operator=(const Object&) { return *this; }

RefCloneContext*& RefCloneContext::Current() {
  thread_local RefCloneContext* current = nullptr;
  return current;
}

const char* DemangledName(const std::type_info& t) {
  static std::mutex mutex;
  static std::map<std::type_index, std::string> names;
  std::lock_guard lock(mutex);
  auto it = names.find(t);
  if (it == names.end()) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string n = (status == 0 && d) ? d : t.name();
    std::free(d);
    if (n.rfind("cr::", 0) == 0) n = n.substr(4);
    it = names.emplace(t, n).first;
  }
  // Map nodes do not move, so the pointer outlives the lock.
  return it->second.c_str();
}

}  // namespace cr
