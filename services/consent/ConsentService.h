#pragma once
// The consent service for privacy regulation, as the game's consent step uses it: bring the stored
// consent information up to date, show the consent form when the service requires one, show the
// privacy options form, reset the stored information, and read whether ads may be requested.
//
// Handlers receive an error (with its message) or nothing. They are delivered on the main thread,
// later than the call that asked (never from inside it).
#include <functional>
#include <optional>
#include <string>

namespace cr {

struct ConsentError {
  int code = 0;
  std::string message;
};

using ConsentHandler = std::function<void(const std::optional<ConsentError>& error)>;

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, Required, NotRequired };

// "Unknown", "Required", "NotRequired", "Obtained".
const char* ConsentStatusName(ConsentStatus status);

// What an update asks for; the game sends the defaults.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  virtual void Update(const ConsentRequestParameters& parameters, ConsentHandler onDone) = 0;
  // Ends at once (with no error) when no form is required.
  virtual void LoadAndShowConsentFormIfRequired(ConsentHandler onDone) = 0;
  virtual void ShowPrivacyOptionsForm(ConsentHandler onDone) = 0;
  virtual void Reset() = 0;
  virtual bool CanRequestAds() const = 0;
  virtual ConsentStatus consentStatus() const = 0;
  virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
};

}  // namespace cr
