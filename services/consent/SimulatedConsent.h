#pragma once
// The consent service the game runs against: a simulation of a real one. Whether a form is needed
// depends on the device's region: in a region that requires consent the first update reports the
// status Required and the form asks the player (Consent / Do not consent), after which the status
// is Obtained for good; elsewhere the status is NotRequired and no form shows. The privacy options
// form is offered only where consent is required. The stored consent information (status and the
// player's choice) is kept in the save store under its own key, so it lasts between runs and goes
// with the rest of the store when that is emptied.
//
// Every answer comes on the main thread after `latency` seconds of the service's clock (Advance, once
// per tick); a form answers when the player chooses. A consent form asked for while one is up is
// that same form: every asker is answered when the player has chosen. Scripts set errors with message texts for the
// update, the consent form and the privacy options form; each holds until it is cleared.
// Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "services/consent/ConsentService.h"
#include "services/dialog/ServiceDialog.h"
#include "services/sim/AnswerQueue.h"

namespace cr {

class SaveStore;

// Where the device is: in a region whose law asks for consent (the EEA), or elsewhere.
enum class ConsentRegion { Eea, Other };

class SimulatedConsent : public ConsentService {
 public:
  // Key of the stored consent information in the save store.
  static constexpr const char* kStoreKey = "consentService";

  // `store` keeps the consent information between runs; null keeps it for this object's life only.
  explicit SimulatedConsent(SaveStore* store);

  // ---- ConsentService ----
  void Update(const ConsentRequestParameters& parameters, ConsentHandler onDone) override;
  void LoadAndShowConsentFormIfRequired(ConsentHandler onDone) override;
  void ShowPrivacyOptionsForm(ConsentHandler onDone) override;
  void Reset() override;
  bool CanRequestAds() const override;
  ConsentStatus consentStatus() const override { return status_; }
  PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override { return options_; }

  // ---- configuration ----
  void SetRegion(ConsentRegion region) { region_ = region; }
  ConsentRegion region() const { return region_; }
  void SetLatency(double seconds) { latency_ = seconds; }
  // An error with `message` for every later call of that kind, or none (nullopt).
  void SetUpdateError(std::optional<std::string> message) { updateError_ = std::move(message); }
  void SetFormError(std::optional<std::string> message) { formError_ = std::move(message); }
  void SetOptionsError(std::optional<std::string> message) { optionsError_ = std::move(message); }
  // Applies one setting of `consent ...` / --consent (already checked, see PlatformSetting):
  // "region=eea|other", "latency=SECONDS", "update-error=TEXT", "form-error=TEXT",
  // "options-error=TEXT", "update-error", "form-error", "options-error" (cleared). False with `error`.
  bool Configure(const std::string& setting, std::string& error);

  // ---- clock and the player ----
  void Advance(double seconds) { clock_.Advance(seconds); }
  // The form on screen, if any; dialogShown() says whether there is one without making it.
  std::optional<ServiceDialog> dialog() const;
  bool dialogShown() const { return form_ != Form::None; }
  // The player presses a choice of the form on screen; false when there is no such choice.
  bool Choose(const std::string& choice);
  // The player's last answer: true for consent, false for none or a refusal.
  bool consented() const { return consented_; }
  int updates() const { return updates_; }

 private:
  enum class Form { None, Consent, PrivacyOptions };
  void Load();
  void Store();
  void Answer(ConsentHandler handler, std::optional<ConsentError> error);

  SaveStore* store_;
  ConsentRegion region_ = ConsentRegion::Other;
  double latency_ = 0.3;
  std::optional<std::string> updateError_, formError_, optionsError_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  PrivacyOptionsRequirementStatus options_ = PrivacyOptionsRequirementStatus::Unknown;
  bool consented_ = false;
  int updates_ = 0;
  Form form_ = Form::None;
  std::vector<ConsentHandler> formDone_;  // the form step's handlers, answered when it is dismissed
  AnswerQueue clock_;
};

}  // namespace cr
