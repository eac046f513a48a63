#pragma once
// Animation state the renderer reads: named bool parameters (flags such as "Evolution", "Jump").
// Parameters are declared with AddBool (name and default) when the scene is built; Rebind() puts
// every parameter back to its default. Setting or reading a name that was never declared logs one
// warning per animator and name ("Parameter 'X' does not exist.") and is ignored / reads false, as
// a game engine does. A disabled animator still stores values (it only stops animating), so the
// state is there when it is enabled again. Each parameter remembers when it last changed
// (Time::time) so the renderer can show motion starting at that moment.
#include <map>
#include <set>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

struct AnimatorBool {
  bool value = false;
  bool defaultValue = false;
  double changedAt = -1;  // Time::time of the last change; -1: never changed since the last reset
  static void DeclareFields(Fields<AnimatorBool>& f) {
    CR_FIELD(f, value);
    CR_FIELD(f, defaultValue);
    CR_FIELD(f, changedAt);
  }
};

class Animator : public Component {
  CR_COMPONENT(Animator)
  Animator() = default;

  std::string controller;  // name of the animation set the renderer plays (free text)

  // Declares (or re-declares) a parameter and sets it to its default.
  void AddBool(const std::string& name, bool defaultValue = false);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  bool HasParameter(const std::string& name) const { return parameters_.count(name) != 0; }
  // Every parameter back to its default.
  void Rebind();
  // Time::time of the parameter's last change, or -1 (never changed since the last reset, or unknown).
  double LastChanged(const std::string& name) const;
  const std::map<std::string, AnimatorBool>& parameters() const { return parameters_; }

  static void DeclareFields(Fields<Animator>& f) {
    CR_FIELD(f, controller);
    f("parameters", &Animator::parameters_);
  }

 private:
  void WarnUnknown(const std::string& name) const;
  std::map<std::string, AnimatorBool> parameters_;
  mutable std::set<std::string> warned_;
};

}  // namespace cr
