/*
 * Keeps one slot for each of four services and fills an empty slot with its simulation when the
 * accessor is first called. A slot also remembers whether it holds the simulation, and Advance,
 * dialog and Choose work from that note alone. They therefore pass over real services, and they
 * create nothing: a simulation nobody has asked for yet gets no ticks and shows no dialog.
 */
#include "services/PlatformServices.h"

#include "services/analytics/SimulatedAnalytics.h"
#include "services/consent/SimulatedConsent.h"
#include "services/review/SimulatedReview.h"
#include "services/social/SimulatedSocial.h"

namespace cr {
namespace {

// Each service with its simulated side (nullptr for a real one), found once when it is set: the
// simulations advance every tick.
template <typename Service, typename Simulated>
struct ServiceSlot {
  // Owns the service; `simulated` only points into it, so the two must change together, through
  // Set or by replacing the whole slot.
  std::shared_ptr<Service> service;
  Simulated* simulated = nullptr;
  // A null service is accepted: the cast then gives nullptr too, the slot counts as empty, and the
  // next accessor call makes a simulation.
  void Set(std::shared_ptr<Service> s) {
    service = std::move(s);
    simulated = dynamic_cast<Simulated*>(service.get());
  }
};

struct Slots {
  ServiceSlot<ConsentService, SimulatedConsent> consent;
  ServiceSlot<ReviewService, SimulatedReview> review;
  ServiceSlot<AnalyticsService, SimulatedAnalytics> analytics;
  ServiceSlot<SocialService, SimulatedSocial> social;
};

// Built on the first call, so it does not depend on the order in which static objects of different
// source files are initialised.
Slots& S() {
  static Slots s;
  return s;
}

}  // namespace

ConsentService& PlatformServices::consent() {
  if (!S().consent.service) S().consent.Set(std::make_shared<SimulatedConsent>(nullptr));
  return *S().consent.service;
}
ReviewService& PlatformServices::review() {
  if (!S().review.service) S().review.Set(std::make_shared<SimulatedReview>(nullptr));
  return *S().review.service;
}
AnalyticsService& PlatformServices::analytics() {
  if (!S().analytics.service) S().analytics.Set(std::make_shared<SimulatedAnalytics>("", ""));
  return *S().analytics.service;
}
SocialService& PlatformServices::social() {
  if (!S().social.service) S().social.Set(std::make_shared<SimulatedSocial>());
  return *S().social.service;
}

void PlatformServices::SetConsent(std::shared_ptr<ConsentService> service) { S().consent.Set(std::move(service)); }
void PlatformServices::SetReview(std::shared_ptr<ReviewService> service) { S().review.Set(std::move(service)); }
void PlatformServices::SetAnalytics(std::shared_ptr<AnalyticsService> service) { S().analytics.Set(std::move(service)); }
void PlatformServices::SetSocial(std::shared_ptr<SocialService> service) { S().social.Set(std::move(service)); }

SimulatedConsent* PlatformServices::simulatedConsent() { return S().consent.simulated; }
SimulatedReview* PlatformServices::simulatedReview() { return S().review.simulated; }
SimulatedAnalytics* PlatformServices::simulatedAnalytics() { return S().analytics.simulated; }
SimulatedSocial* PlatformServices::simulatedSocial() { return S().social.simulated; }

// Called every tick: the slots are looked up once.
void PlatformServices::Advance(double seconds) {
  Slots& slots = S();
  if (SimulatedConsent* c = slots.consent.simulated) c->Advance(seconds);
  if (SimulatedReview* r = slots.review.simulated) r->Advance(seconds);
  if (SimulatedAnalytics* a = slots.analytics.simulated) a->Advance(seconds);
  if (SimulatedSocial* s = slots.social.simulated) s->Advance(seconds);
}

// When both services have a dialog, the consent form is returned and the review dialog waits until
// that one is gone.
std::optional<ServiceDialog> PlatformServices::dialog() {
  // Asked every tick by the front-ends: a dialog is made only when one is on screen.
  Slots& slots = S();
  if (SimulatedConsent* c = slots.consent.simulated; c && c->dialogShown()) return c->dialog();
  if (SimulatedReview* r = slots.review.simulated; r && r->dialogShown()) return r->dialog();
  return std::nullopt;
}

bool PlatformServices::Choose(const std::string& choice) {
  // Asks in the same order as dialog(), so a press goes to the consent form first. Its answer is
  // final: a choice it refuses is not tried on the review dialog.
  if (SimulatedConsent* c = simulatedConsent(); c && c->dialog()) return c->Choose(choice);
  if (SimulatedReview* r = simulatedReview(); r && r->dialog()) return r->Choose(choice);
  return false;
}

// Replacing the slots whole clears the owners and the `simulated` pointers together, so no pointer
// is left to a dropped service.
void PlatformServices::Reset() { S() = Slots{}; }

}  // namespace cr
