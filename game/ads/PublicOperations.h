#pragma once
// The operations a scene may name for a component to run by name, such as the consent step's
// selected function: for each component type, an explicit list of its public operations that take
// no arguments. A name is looked up only in the list of the target's own type; anything not
// declared there (a private member, an operation with arguments, any other symbol) is not found.
// The lists are declared once at launch (RegisterGameTypes). Main thread only.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"

namespace cr {

class PublicOperations {
 public:
  template <class T>
  static void Declare(const std::string& name, void (T::*operation)()) {
    Add(typeid(T), name, [operation](Component& c) {
      if (T* t = dynamic_cast<T*>(&c)) (t->*operation)();
    });
  }
  // A call of `name` on `target`, or an empty function when its type declares no such operation.
  static std::function<void()> Find(Component& target, const std::string& name);
  static std::vector<std::string> Names(const Component& target);
  static void Clear();

 private:
  static void Add(std::type_index type, const std::string& name, std::function<void(Component&)> call);
};

}  // namespace cr
