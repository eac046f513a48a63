/*
 * Keeps a consent state (status, privacy options requirement, the player's answer) that is loaded
 * from the save store at construction and written back after each change to it. Requests queue a
 * closure on the service clock, and the decisions about forms and regions are taken when that
 * closure runs, against the state of that moment. A form that opens parks its handler until Choose
 * records the answer, saves it and queues the handlers. The caller must keep advancing the clock,
 * or no handler runs. Configure changes the region, latency and errors that later answers depend
 * on.
 */
#include "services/consent/SimulatedConsent.h"
#include "services/sim/SettingValue.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "services/save/SaveStore.h"

namespace cr {
namespace {

// Codes 2 and 3 each cover two cases, a configured error and another form being in the way, so
// only the message tells those apart.
constexpr int kUpdateErrorCode = 1;
constexpr int kFormErrorCode = 2;
constexpr int kOptionsErrorCode = 3;
constexpr int kOptionsNotRequiredCode = 4;

// Goes through ConsentStatusName, so reading and writing share one set of texts. A new status must
// be added to this list too, or its saved value is rejected on load.
std::optional<ConsentStatus> StatusFromName(const std::string& name) {
  for (ConsentStatus s :
       {ConsentStatus::Unknown, ConsentStatus::Required, ConsentStatus::NotRequired, ConsentStatus::Obtained})
    if (name == ConsentStatusName(s)) return s;
  return std::nullopt;
}

// These texts are what Store writes and Load compares against, so changing one here means changing
// it there.
const char* OptionsName(PrivacyOptionsRequirementStatus s) {
  switch (s) {
    case PrivacyOptionsRequirementStatus::Unknown: return "Unknown";
    case PrivacyOptionsRequirementStatus::Required: return "Required";
    case PrivacyOptionsRequirementStatus::NotRequired: return "NotRequired";
  }
  return "Unknown";
}

}  // namespace

// The texts also end up in the save store: renaming one makes information saved under the old name
// count as damaged.
const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

SimulatedConsent::SimulatedConsent(SaveStore* store) : store_(store) { Load(); }

// Reads field by field and stops at the first odd one. A missing field is not odd and keeps its
// default, so {"status":"Obtained"} loads with options Unknown and no consent.
void SimulatedConsent::Load() {
  if (!store_ || !store_->HasKey(kStoreKey)) return;
  // A value that is not JSON has been said and kept aside by the store already.
  const nlohmann::json info = store_->LoadJson(kStoreKey, nlohmann::json(nlohmann::json::value_t::discarded));
  if (info.is_discarded()) return;
  std::string odd;
  if (!info.is_object()) odd = "is not an object";
  if (odd.empty()) {
    if (auto it = info.find("status"); it != info.end() && it->is_string() && StatusFromName(it->get<std::string>())) {
      status_ = *StatusFromName(it->get<std::string>());
    } else if (it != info.end()) {
      odd = "has a status that is not one of the consent states";
    }
  }
  if (odd.empty()) {
    if (auto it = info.find("privacyOptions"); it != info.end() && it->is_string()) {
      const std::string o = it->get<std::string>();
      options_ = o == "Required"      ? PrivacyOptionsRequirementStatus::Required
                 : o == "NotRequired" ? PrivacyOptionsRequirementStatus::NotRequired
                                      : PrivacyOptionsRequirementStatus::Unknown;
      // The text "Unknown" is accepted as a value; other unfamiliar texts also map to Unknown
      // above, but are marked odd here.
      if (o != "Required" && o != "NotRequired" && o != "Unknown") odd = "has privacy options that are not known";
    } else if (it != info.end()) {
      odd = "has privacy options that are not a text";
    }
  }
  if (odd.empty()) {
    if (auto it = info.find("consented"); it != info.end() && it->is_boolean()) {
      consented_ = it->get<bool>();
    } else if (it != info.end()) {
      odd = "has a consent answer that is not true or false";
    }
  }
  if (!odd.empty()) {
    // The answer is asked again; what was stored is kept aside before the new answer goes over it.
    status_ = ConsentStatus::Unknown;
    // Earlier fields may already be applied: with status "Obtained" and consented "yes", the
    // status was set before the answer proved odd. All three go back together so no half-read
    // state remains.
    options_ = PrivacyOptionsRequirementStatus::Unknown;
    consented_ = false;
    // KeepAside is called while the message is built, so removing this warning would also stop the
    // old value being kept.
    Debug::LogWarning(
        fmt::format("save key \"{}\" {}; using the default; {}", kStoreKey, odd, store_->KeepAside(kStoreKey, odd)));
  }
}

void SimulatedConsent::Store() {
  if (!store_) return;
  // With both values Unknown there is nothing worth keeping, so the key is removed; this is how
  // Reset clears the store.
  if (status_ == ConsentStatus::Unknown && options_ == PrivacyOptionsRequirementStatus::Unknown) {
    store_->DeleteKey(kStoreKey);
    return;
  }
  store_->SaveJson(kStoreKey, nlohmann::json{{"status", ConsentStatusName(status_)},
                                             {"privacyOptions", OptionsName(options_)},
                                             {"consented", consented_}});
}

void SimulatedConsent::Answer(ConsentHandler handler, std::optional<ConsentError> error) {
  clock_.After(latency_, [handler = std::move(handler), error = std::move(error)] {
    if (handler) handler(error);
  });
}

// A configured error is read at the time of the call, so setting or clearing one afterwards does
// not alter an update already queued. The two form requests read theirs when the answer is due.
void SimulatedConsent::Update(const ConsentRequestParameters&, ConsentHandler onDone) {
  ++updates_;
  if (updateError_) {
    Answer(std::move(onDone), ConsentError{kUpdateErrorCode, *updateError_});
    return;
  }
  // The answer reflects the region when it arrives, as a real service's request would.
  clock_.After(latency_, [this, onDone = std::move(onDone)] {
    if (region_ == ConsentRegion::Eea) {
      // Obtained survives an update in Eea. An update in Other replaces it with NotRequired, so a
      // later one back in Eea gives Required and the form is due again.
      if (status_ != ConsentStatus::Obtained) status_ = ConsentStatus::Required;
      options_ = PrivacyOptionsRequirementStatus::Required;
    } else {
      status_ = ConsentStatus::NotRequired;
      options_ = PrivacyOptionsRequirementStatus::NotRequired;
    }
    // Saved before the handler runs, so the handler sees state and store in agreement.
    Store();
    if (onDone) onDone(std::nullopt);
  });
}

void SimulatedConsent::LoadAndShowConsentFormIfRequired(ConsentHandler onDone) {
  // The lambda is mutable so that the handler can be moved into formDone_ when the form opens.
  clock_.After(latency_, [this, onDone = std::move(onDone)]() mutable {
    // Unknown ends here as well: without an update that reported Required, no form opens. Since
    // this comes before the error check, a configured form error shows only when a form is due.
    if (status_ != ConsentStatus::Required) {
      if (onDone) onDone(std::nullopt);
      return;
    }
    if (formError_) {
      if (onDone) onDone(ConsentError{kFormErrorCode, *formError_});
      return;
    }
    if (form_ == Form::PrivacyOptions) {
      if (onDone) onDone(ConsentError{kFormErrorCode, "A form is already being shown."});
      return;
    }
    // Also reached while the consent form is already up: the form stays as it is and the handler
    // joins the waiting ones.
    form_ = Form::Consent;
    formDone_.push_back(std::move(onDone));
  });
}

void SimulatedConsent::ShowPrivacyOptionsForm(ConsentHandler onDone) {
  clock_.After(latency_, [this, onDone = std::move(onDone)]() mutable {
    // Unlike the consent form, the configured error comes first, even where no options form is
    // required.
    if (optionsError_) {
      if (onDone) onDone(ConsentError{kOptionsErrorCode, *optionsError_});
      return;
    }
    if (options_ != PrivacyOptionsRequirementStatus::Required) {
      if (onDone) onDone(ConsentError{kOptionsNotRequiredCode, "Privacy options form is not required."});
      return;
    }
    // A second options request is refused too, so this form has a single waiting handler.
    if (form_ != Form::None) {
      if (onDone) onDone(ConsentError{kOptionsErrorCode, "A form is already being shown."});
      return;
    }
    form_ = Form::PrivacyOptions;
    formDone_.push_back(std::move(onDone));
  });
}

// Takes effect at once, without latency. An update still queued will set the status again when it
// arrives.
void SimulatedConsent::Reset() {
  status_ = ConsentStatus::Unknown;
  options_ = PrivacyOptionsRequirementStatus::Unknown;
  consented_ = false;
  Store();
}

bool SimulatedConsent::CanRequestAds() const {
  // A refusal counts as Obtained too, so requests are allowed after either answer; consented_ is
  // not consulted.
  return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
}

// Built afresh from the current state on each call. The choice names must match the ones Choose
// accepts.
std::optional<ServiceDialog> SimulatedConsent::dialog() const {
  switch (form_) {
    case Form::None: return std::nullopt;
    case Form::Consent:
      return ServiceDialog{"ConsentForm",
                           "cardrunner asks for your consent to use your personal data",
                           {"We and our ad partners use data from this device to show you ads that fit your "
                            "interests and to measure them.",
                            "You can change your choice at any time in the game's settings."},
                           {{"Consent", "Consent", true}, {"DoNotConsent", "Do not consent", false}}};
    case Form::PrivacyOptions: {
      // Says the choice on record, and that there is none when the consent form never got an
      // answer (it failed to show, or was never reached).
      const bool chosen = status_ == ConsentStatus::Obtained;
      return ServiceDialog{
          "PrivacyOptionsForm",
          "Privacy options",
          {!chosen      ? "You have not chosen yet whether your personal data may be used for ads."
           : consented_ ? "You allow the use of your personal data for ads."
                        : "You do not allow the use of your personal data for ads.",
           chosen ? "Choose again, or close to keep your choice." : "Choose now, or close and choose later."},
          {{"Consent", "Consent", true}, {"DoNotConsent", "Do not consent", false}, {"Close", "Close", false}}};
    }
  }
  return std::nullopt;
}

bool SimulatedConsent::Choose(const std::string& choice) {
  if (form_ == Form::None) return false;
  // Close is valid on the options form only; the consent form needs one of the two answers.
  if (choice != "Consent" && choice != "DoNotConsent" && !(form_ == Form::PrivacyOptions && choice == "Close"))
    return false;
  // Close leaves status and answer alone, so a status of Required stays Required and the consent
  // form can still be asked for.
  if (choice != "Close") {
    consented_ = choice == "Consent";
    status_ = ConsentStatus::Obtained;
  }
  Store();
  form_ = Form::None;
  // The form's handler runs on the next tick, as a dismissed form's answer arrives.
  clock_.After(0, [done = std::exchange(formDone_, {})] {
    // The handlers were taken out of formDone_ at the press, so a form opened from one of them
    // starts with an empty list and is not answered by this loop.
    for (const ConsentHandler& h : done)
      if (h) h(std::nullopt);
  });
  return true;
}

bool SimulatedConsent::Configure(const std::string& setting, std::string& error) {
  // Splits at the first '=' only: "update-error=a=b" gives the key "update-error" and the value
  // "a=b". Without one, the whole setting is the key.
  const std::size_t eq = setting.find('=');
  const std::string key = setting.substr(0, eq);
  const bool hasValue = eq != std::string::npos;
  const std::string value = hasValue ? setting.substr(eq + 1) : std::string();
  auto errorSlot = [&]() -> std::optional<std::string>* {
    if (key == "update-error") return &updateError_;
    if (key == "form-error") return &formError_;
    if (key == "options-error") return &optionsError_;
    return nullptr;
  };
  if (key == "region" && hasValue) {
    if (value == "eea") {
      region_ = ConsentRegion::Eea;
    } else if (value == "other") {
      region_ = ConsentRegion::Other;
    } else {
      error = fmt::format("unknown region '{}' (eea or other)", value);
      return false;
    }
    return true;
  }
  if (key == "latency" && hasValue) {
    double seconds = 0;
    // Parsed into a local first, so a bad value leaves the current latency in place.
    if (!ParseSeconds(value, seconds)) {
      error = fmt::format("bad latency '{}' (seconds)", value);
      return false;
    }
    latency_ = seconds;
    return true;
  }
  // "form-error=" sets an error with an empty message, while "form-error" alone clears it.
  if (std::optional<std::string>* slot = errorSlot()) {
    *slot = hasValue ? std::optional<std::string>(value) : std::nullopt;
    return true;
  }
  // Also the end for "region" or "latency" given without a value.
  error = fmt::format(
      "unknown consent setting '{}' (region=eea|other, latency=DURATION, update-error=TEXT, form-error=TEXT, "
      "options-error=TEXT, or an error kind alone to clear it)",
      setting);
  return false;
}

}  // namespace cr
