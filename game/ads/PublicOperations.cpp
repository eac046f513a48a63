/*
 * Keeps one process-wide table from component type and operation name to a callable, which Find
 * binds to a given target.
 */
#include "game/ads/PublicOperations.h"

#include <map>
#include <utility>

namespace cr {
namespace {

using Table = std::map<std::pair<std::type_index, std::string>, std::function<void(Component&)>>;

Table& T() {
  static Table table;
  return table;
}

}  // namespace

void PublicOperations::Add(std::type_index type, const std::string& name, std::function<void(Component&)> call) {
  T()[{type, name}] = std::move(call);
}

std::function<void()> PublicOperations::Find(Component& target, const std::string& name) {
  // typeid gives the target's dynamic type, so operations declared for a base class are not found.
  auto it = T().find({std::type_index(typeid(target)), name});
  if (it == T().end()) return {};
  // The Ref makes a call kept past the target's destruction do nothing.
  Ref<Component> ref(&target);
  return [ref, call = it->second] {
    if (ref) call(*ref);
  };
}

std::vector<std::string> PublicOperations::Names(const Component& target) {
  std::vector<std::string> names;
  const std::type_index type(typeid(target));
  for (const auto& [key, call] : T())
    if (key.first == type) names.push_back(key.second);
  return names;
}

void PublicOperations::Clear() { T().clear(); }

}  // namespace cr
