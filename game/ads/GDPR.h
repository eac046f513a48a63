#pragma once
// The consent step that advertising needs. When its scene starts it asks the consent service to
// bring the stored consent information up to date, lets the service show its consent form when one
// is required, shows the service's error text in a small popup when something goes wrong, and once
// the service says that ads may be requested, runs the selected function: the operation named
// `selectedMethodName` of `targetScript`, looked up among that component's declared public
// operations without arguments (PublicOperations). Two optional buttons open the privacy options
// form again and reset the stored consent.
//
// Without a network at scene start nothing is gathered and the selected function does not run in
// that scene; the buttons still work. The service answers on the main thread. An answer that comes
// after this component has gone with its scene (the consent form outlives the loading scene) still
// logs and runs the selected function named when the step began; only the widgets are left alone.
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace cr {

class GDPR : public MonoBehaviour {
  CR_COMPONENT(GDPR)
  GDPR() = default;
  GDPR(const GDPR&) = default;

  // A completion of this step: the error message, or nothing when there was no error.
  using Completion = std::function<void(const std::optional<std::string>& error)>;

  bool DisplayConsent = true;
  Ref<Button> ResetConsentButton;
  Ref<Button> UpdateConsentButton;
  Ref<GameObject> ErrorPopup;
  Ref<Text> ErrorText;
  Ref<Component> targetScript;
  std::string selectedMethodName;

  // The consent service's answer whether ads may be requested now.
  bool CanRequestAds() const;

  void Start() override;

  void InitializeGoogleMobileAdsConsent();
  void GatherConsent(Completion onComplete);
  void ShowConsentAgain();
  void ShowConsentOptionsForm(Completion onComplete);
  void ResetConsentInformation();
  void UpdateConsentInfo();
  void UpdateErrorPopup(const std::optional<std::string>& message);
  void CallSelectedFunction();

  static void DeclareFields(Fields<GDPR>& f) {
    CR_FIELD(f, DisplayConsent);
    CR_FIELD(f, ResetConsentButton);
    CR_FIELD(f, UpdateConsentButton);
    CR_FIELD(f, ErrorPopup);
    CR_FIELD(f, ErrorText);
    CR_FIELD(f, targetScript);
    CR_FIELD(f, selectedMethodName);
  }

 private:
  // `onComplete` (when given) and then UpdateErrorPopup, with the same text.
  Completion WithPopup(Completion onComplete);
  static void RunSelected(const Ref<Component>& target, const std::string& name);
};

}  // namespace cr
