#pragma once
// Where the game finds the platform's outside services besides ads and the save store: consent,
// in-app review, analytics and push messages, and the social service. Until the front-end installs
// one, each accessor makes the simulated service with its defaults, keeping its state in memory.
// The simulated*() read-outs give the installed service when it is the simulation (the front-ends
// drive its clock, draw its dialogs and apply script settings to it), else nullptr. Main thread only.
#include <memory>
#include <optional>

#include "services/dialog/ServiceDialog.h"

namespace cr {

class ConsentService;
class ReviewService;
class AnalyticsService;
class SocialService;
class SimulatedConsent;
class SimulatedReview;
class SimulatedAnalytics;
class SimulatedSocial;

class PlatformServices {
 public:
  static ConsentService& consent();
  static ReviewService& review();
  static AnalyticsService& analytics();
  static SocialService& social();

  static void SetConsent(std::shared_ptr<ConsentService> service);
  static void SetReview(std::shared_ptr<ReviewService> service);
  static void SetAnalytics(std::shared_ptr<AnalyticsService> service);
  static void SetSocial(std::shared_ptr<SocialService> service);

  static SimulatedConsent* simulatedConsent();
  static SimulatedReview* simulatedReview();
  static SimulatedAnalytics* simulatedAnalytics();
  static SimulatedSocial* simulatedSocial();

  // Moves every simulated service's clock on (once per tick of the front-end's loop).
  static void Advance(double seconds);
  // The dialog a simulated service shows now (the consent forms before the review dialog), if any.
  static std::optional<ServiceDialog> dialog();
  // The player presses `choice` on the dialog on screen; false when it has no such choice.
  static bool Choose(const std::string& choice);

  // Drops every installed service.
  static void Reset();
};

}  // namespace cr
