#pragma once
// Initialises the social service when its scene starts, unless the service is initialised already,
// and logs how that went. Lives and dies with its scene; the completion touches nothing of it.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class FacebookManager : public MonoBehaviour {
  CR_COMPONENT(FacebookManager)
  FacebookManager() = default;
  FacebookManager(const FacebookManager&) = default;

  void Start() override;
  static void OnInitialized();

  static void DeclareFields(Fields<FacebookManager>&) {}
};

}  // namespace cr
