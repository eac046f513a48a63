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
// that scene; the buttons still work. The service answers on the main thread; every answer checks
// that this component is still there. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"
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
    f("DisplayConsent", &GDPR::DisplayConsent)("ResetConsentButton", &GDPR::ResetConsentButton)(
        "UpdateConsentButton", &GDPR::UpdateConsentButton)("ErrorPopup", &GDPR::ErrorPopup)(
        "ErrorText", &GDPR::ErrorText)("targetScript", &GDPR::targetScript)(
        "selectedMethodName", &GDPR::selectedMethodName);
  }

 private:
  // `onComplete` (when given) and then UpdateErrorPopup, with the same text.
  Completion WithPopup(Completion onComplete);
};

}  // namespace cr
