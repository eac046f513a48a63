#include "game/ads/GDPR.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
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
  return [self, onComplete = std::move(onComplete)](const std::optional<std::string>& error) {
    if (onComplete) onComplete(error);
    if (self) self->UpdateErrorPopup(error);
  };
}

void GDPR::GatherConsent(Completion onComplete) {
  Debug::Log("Gathering consent.");
  Completion complete = WithPopup(std::move(onComplete));
  Ref<GDPR> self(this);
  Service().Update(ConsentRequestParameters{}, [self, complete](const std::optional<ConsentError>& updateError) {
    if (!self) return;
    self->UpdateConsentInfo();
    if (updateError) {
      complete(updateError->message);
      return;
    }
    Service().LoadAndShowConsentFormIfRequired([self, complete](const std::optional<ConsentError>& formError) {
      if (!self) return;
      self->UpdateConsentInfo();
      complete(MessageOf(formError));
      // Tested after the form step whether or not it reported an error.
      if (self && Service().CanRequestAds()) self->CallSelectedFunction();
    });
  });
}

void GDPR::ShowConsentAgain() { ShowConsentOptionsForm(nullptr); }

void GDPR::ShowConsentOptionsForm(Completion onComplete) {
  Completion complete = WithPopup(std::move(onComplete));
  Ref<GDPR> self(this);
  Service().ShowPrivacyOptionsForm([self, complete](const std::optional<ConsentError>& error) {
    if (!self) return;
    self->UpdateConsentInfo();
    complete(MessageOf(error));
  });
}

void GDPR::ResetConsentInformation() {
  Service().Reset();
  UpdateConsentInfo();
}

void GDPR::UpdateConsentInfo() {
  if (!UpdateConsentButton) return;
  UpdateConsentButton->interactable =
      Service().privacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Required;
}

void GDPR::UpdateErrorPopup(const std::optional<std::string>& message) {
  if (!message || message->empty()) return;
  if (ErrorText) ErrorText->text = *message;
  if (ErrorPopup) ErrorPopup->SetActive(true);
}

void GDPR::CallSelectedFunction() {
  if (!targetScript || selectedMethodName.empty()) return;
  // Only an operation the target's type declares public and argument-free can be named here.
  if (std::function<void()> call = PublicOperations::Find(*targetScript, selectedMethodName)) call();
}

}  // namespace cr
