/*
 * Runs the consent step as a chain of service callbacks: Start wires the buttons and, with a
 * network, begins gathering, which updates the consent information, then shows the form if
 * required, then runs the selected function if ads may be requested. Gathering and the options
 * form both report through a completion wrapped by WithPopup, which puts an error on screen. The
 * callbacks hold a Ref to the component and test it before touching its widgets, since answers can
 * arrive after it is gone.
 */
#include "game/ads/GDPR.h"

#include "engine/core/Debug.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "game/ads/PublicOperations.h"
#include "services/PlatformServices.h"
#include "services/consent/ConsentService.h"

namespace cr {
namespace {

ConsentService& Service() { return PlatformServices::consent(); }

std::optional<std::string> MessageOf(const std::optional<ConsentError>& error) {
  if (!error) return std::nullopt;
  return error->message;
}

}  // namespace

bool GDPR::CanRequestAds() const { return Service().CanRequestAds(); }

void GDPR::Start() {
  // Returning here also leaves the buttons without listeners and the popup as the scene set it.
  if (!DisplayConsent) return;
  if (ErrorPopup) ErrorPopup->SetActive(false);
  Ref<GDPR> self(this);
  if (UpdateConsentButton)
    UpdateConsentButton->onClick.AddListener([self] {
      if (self) self->ShowConsentOptionsForm(nullptr);
    });
  if (ResetConsentButton)
    ResetConsentButton->onClick.AddListener([self] {
      if (self) self->ResetConsentInformation();
    });
  if (Application::internetReachability() != NetworkReachability::NotReachable) InitializeGoogleMobileAdsConsent();
}

void GDPR::InitializeGoogleMobileAdsConsent() {
  Debug::Log("Google Mobile Ads gathering consent.");
  GatherConsent([](const std::optional<std::string>& error) {
    if (error) {
      Debug::LogError("Failed to gather consent: " + *error);
      return;
    }
    Debug::Log(std::string("Consent Status: ") + ConsentStatusName(Service().consentStatus()));
  });
}

GDPR::Completion GDPR::WithPopup(Completion onComplete) {
  Ref<GDPR> self(this);
  // The caller's completion runs first and may be empty, as it is when a button opens the form;
  // the popup part is skipped once the component is gone.
  return [self, onComplete = std::move(onComplete)](const std::optional<std::string>& error) {
    if (onComplete) onComplete(error);
    if (self) self.get()->UpdateErrorPopup(error);
  };
}

void GDPR::GatherConsent(Completion onComplete) {
  Debug::Log("Gathering consent.");
  Completion complete = WithPopup(std::move(onComplete));
  // The answers may outlive this component (the loading scene hands over while the form is up):
  // the widgets go with it, but the log lines and the selected function still follow the answer.
  Ref<GDPR> self(this);
  Ref<Component> target = targetScript;
  std::string method = selectedMethodName;
  Service().Update(ConsentRequestParameters{}, [self, complete, target, method](
                                                   const std::optional<ConsentError>& updateError) {
    if (self) self.get()->UpdateConsentInfo();
    // A failed update ends the step here: no form is loaded and the selected function does not
    // run, though the button state has already been refreshed.
    if (updateError) {
      complete(updateError->message);
      return;
    }
    Service().LoadAndShowConsentFormIfRequired(
        [self, complete, target, method](const std::optional<ConsentError>& formError) {
          if (self) self.get()->UpdateConsentInfo();
          complete(MessageOf(formError));
          // Tested after the form step whether or not it reported an error.
          if (!Service().CanRequestAds()) return;
          // A live component is asked for its target and name as they are now; the copies taken at
          // the start serve only when it is gone.
          if (GDPR* g = self.get())
            g->CallSelectedFunction();
          else
            RunSelected(target, method);
        });
  });
}

void GDPR::ShowConsentAgain() { ShowConsentOptionsForm(nullptr); }

void GDPR::ShowConsentOptionsForm(Completion onComplete) {
  Completion complete = WithPopup(std::move(onComplete));
  Ref<GDPR> self(this);
  Service().ShowPrivacyOptionsForm([self, complete](const std::optional<ConsentError>& error) {
    if (self) self.get()->UpdateConsentInfo();
    complete(MessageOf(error));
  });
}

void GDPR::ResetConsentInformation() {
  Service().Reset();
  // Comes after the reset so that the button follows the new status; gathering is not started
  // again.
  UpdateConsentInfo();
}

void GDPR::UpdateConsentInfo() {
  if (!UpdateConsentButton) return;
  UpdateConsentButton->interactable =
      Service().privacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Required;
}

void GDPR::UpdateErrorPopup(const std::optional<std::string>& message) {
  // An answer without an error leaves a popup that is already showing in place.
  if (!message || message->empty()) return;
  if (ErrorText) ErrorText->text = *message;
  if (ErrorPopup) ErrorPopup->SetActive(true);
}

void GDPR::CallSelectedFunction() { RunSelected(targetScript, selectedMethodName); }

void GDPR::RunSelected(const Ref<Component>& target, const std::string& name) {
  if (!target || name.empty()) return;
  // Only an operation the target's type declares public and argument-free can be named here.
  if (std::function<void()> call = PublicOperations::Find(*target, name)) call();
}

}  // namespace cr
