#include "services/PlatformServices.h"

#include "services/analytics/SimulatedAnalytics.h"
#include "services/consent/SimulatedConsent.h"
#include "services/review/SimulatedReview.h"
#include "services/social/SimulatedSocial.h"

namespace cr {
namespace {

struct Slots {
  std::shared_ptr<ConsentService> consent;
  std::shared_ptr<ReviewService> review;
  std::shared_ptr<AnalyticsService> analytics;
  std::shared_ptr<SocialService> social;
};

Slots& S() {
  static Slots s;
  return s;
}

}  // namespace

ConsentService& PlatformServices::consent() {
  if (!S().consent) S().consent = std::make_shared<SimulatedConsent>(nullptr);
  return *S().consent;
}
ReviewService& PlatformServices::review() {
  if (!S().review) S().review = std::make_shared<SimulatedReview>(nullptr);
  return *S().review;
}
AnalyticsService& PlatformServices::analytics() {
  if (!S().analytics) S().analytics = std::make_shared<SimulatedAnalytics>("", "");
  return *S().analytics;
}
SocialService& PlatformServices::social() {
  if (!S().social) S().social = std::make_shared<SimulatedSocial>();
  return *S().social;
}

void PlatformServices::SetConsent(std::shared_ptr<ConsentService> service) { S().consent = std::move(service); }
void PlatformServices::SetReview(std::shared_ptr<ReviewService> service) { S().review = std::move(service); }
void PlatformServices::SetAnalytics(std::shared_ptr<AnalyticsService> service) { S().analytics = std::move(service); }
void PlatformServices::SetSocial(std::shared_ptr<SocialService> service) { S().social = std::move(service); }

SimulatedConsent* PlatformServices::simulatedConsent() { return dynamic_cast<SimulatedConsent*>(S().consent.get()); }
SimulatedReview* PlatformServices::simulatedReview() { return dynamic_cast<SimulatedReview*>(S().review.get()); }
SimulatedAnalytics* PlatformServices::simulatedAnalytics() {
  return dynamic_cast<SimulatedAnalytics*>(S().analytics.get());
}
SimulatedSocial* PlatformServices::simulatedSocial() { return dynamic_cast<SimulatedSocial*>(S().social.get()); }

void PlatformServices::Advance(double seconds) {
  if (SimulatedConsent* c = simulatedConsent()) c->Advance(seconds);
  if (SimulatedReview* r = simulatedReview()) r->Advance(seconds);
  if (SimulatedAnalytics* a = simulatedAnalytics()) a->Advance(seconds);
  if (SimulatedSocial* s = simulatedSocial()) s->Advance(seconds);
}

std::optional<ServiceDialog> PlatformServices::dialog() {
  if (SimulatedConsent* c = simulatedConsent())
    if (auto d = c->dialog()) return d;
  if (SimulatedReview* r = simulatedReview())
    if (auto d = r->dialog()) return d;
  return std::nullopt;
}

bool PlatformServices::Choose(const std::string& choice) {
  if (SimulatedConsent* c = simulatedConsent(); c && c->dialog()) return c->Choose(choice);
  if (SimulatedReview* r = simulatedReview(); r && r->dialog()) return r->Choose(choice);
  return false;
}

void PlatformServices::Reset() { S() = Slots{}; }

}  // namespace cr
