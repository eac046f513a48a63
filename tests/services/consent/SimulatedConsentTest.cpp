/*
 * Walks SimulatedConsent through its flow with simulated time and an in-memory store. A test calls
 * Update, then asks for a form, and each request takes a handler whose result lands in the
 * fixture's answers list. Nothing arrives until Settle advances the clock, and a shown form also
 * waits for Choose. What outlives a consent object is kept in the SaveStore, so tests build a
 * second object on the same store to stand for the next run.
 */
#include "services/consent/SimulatedConsent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/save/SaveStore.h"

namespace cr {
namespace {

// Member order matters: consent is built by Make from store.get(), so store must be declared, and
// so constructed, first. It is also destroyed after consent, which was given only a raw pointer.
struct SimulatedConsentTest : ::testing::Test {
  std::unique_ptr<SaveStore> store = SaveStore::Open(":memory:");
  std::unique_ptr<SimulatedConsent> consent = Make();
  std::vector<std::string> answers;

  std::unique_ptr<SimulatedConsent> Make(ConsentRegion region = ConsentRegion::Eea) {
    auto c = std::make_unique<SimulatedConsent>(store.get());
    c->SetRegion(region);
    c->SetLatency(0.3);
    return c;
  }
  ConsentHandler Record() {
    // An empty optional means success. An error with an empty message still gives "error: ", so it
    // can't be mistaken for "ok".
    return [this](const std::optional<ConsentError>& e) { answers.push_back(e ? "error: " + e->message : "ok"); };
  }
  // The step of 0.5 is longer than the 0.3 latency set in Make, so an answer already waiting falls
  // due in one call.
  void Settle() { consent->Advance(0.5); }
};

TEST_F(SimulatedConsentTest, WhereConsentIsRequiredTheFormAsksOnceAndTheAnswerLastsBetweenRuns) {
  consent->Update({}, Record());
  EXPECT_TRUE(answers.empty()) << "answers come later, never inside the call";
  Settle();
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Required);
  EXPECT_EQ(consent->privacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
  EXPECT_FALSE(consent->CanRequestAds());

  consent->LoadAndShowConsentFormIfRequired(Record());
  Settle();
  ASSERT_TRUE(consent->dialog());
  EXPECT_EQ(consent->dialog()->name, "ConsentForm");
  // The one entry is Update's "ok"; the form's handler runs only after Choose and another Settle.
  EXPECT_EQ(answers.size(), 1u) << "the form step ends when the player answers";
  EXPECT_FALSE(consent->Choose("Close")) << "the consent form has no close choice";
  EXPECT_TRUE(consent->Choose("DoNotConsent"));
  EXPECT_FALSE(consent->dialog());
  Settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok"}));
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Obtained) << "a refusal is an answer too";
  EXPECT_TRUE(consent->CanRequestAds());
  EXPECT_FALSE(consent->consented());

  // The next run reads the answer back; the update keeps it and no form is needed.
  consent = Make();
  // Checked before Update runs, so the status can only come from the store both objects share.
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Obtained);
  consent->Update({}, Record());
  consent->LoadAndShowConsentFormIfRequired(Record());
  Settle();
  Settle();
  EXPECT_FALSE(consent->dialog());
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Obtained);
}

TEST_F(SimulatedConsentTest, ElsewhereNoFormIsNeededAndThePrivacyOptionsAreNotOffered) {
  consent = Make(ConsentRegion::Other);
  consent->Update({}, Record());
  Settle();
  consent->LoadAndShowConsentFormIfRequired(Record());
  Settle();
  EXPECT_FALSE(consent->dialog());
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::NotRequired);
  EXPECT_TRUE(consent->CanRequestAds());
  consent->ShowPrivacyOptionsForm(Record());
  Settle();
  // In call order: the update, the form step that succeeds without a dialog, then the refused
  // options form.
  EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok", "error: Privacy options form is not required."}));
}

TEST_F(SimulatedConsentTest, ThePrivacyOptionsFormChangesTheChoiceOrKeepsItOnClose) {
  consent->Update({}, Record());
  consent->LoadAndShowConsentFormIfRequired(Record());
  Settle();
  Settle();
  consent->Choose("Consent");
  // The choice counts as soon as Choose returns; no Settle is needed to read it.
  EXPECT_TRUE(consent->consented());
  consent->ShowPrivacyOptionsForm(Record());
  Settle();
  ASSERT_TRUE(consent->dialog());
  EXPECT_EQ(consent->dialog()->name, "PrivacyOptionsForm");
  consent->Choose("Close");
  Settle();
  EXPECT_TRUE(consent->consented());
  consent->ShowPrivacyOptionsForm(Record());
  Settle();
  consent->Choose("DoNotConsent");
  Settle();
  EXPECT_FALSE(consent->consented());
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Obtained);
}

// The options form says the choice on record, and says so when there is none yet (the consent form
// failed to show): it never tells the player of a refusal they did not make.
TEST_F(SimulatedConsentTest, ThePrivacyOptionsFormSaysTheChoiceOnRecordOrThatThereIsNone) {
  struct Case {
    const char* answer;  // to the consent form; none: the form failed to show
    const char* says;
    const char* then;
  };
  for (const Case& c :
       {Case{nullptr, "You have not chosen yet", "Choose now, or close and choose later."},
        Case{"Consent", "You allow the use", "Choose again, or close to keep your choice."},
        Case{"DoNotConsent", "You do not allow the use", "Choose again, or close to keep your choice."}}) {
    SCOPED_TRACE(c.answer ? c.answer : "no answer");
    // Must come before Make. Otherwise the third case would read back the second's "Consent", no
    // consent form would be needed, and "DoNotConsent" would have no form to answer.
    store->DeleteAll();
    consent = Make();
    if (!c.answer) consent->SetFormError("The form could not be shown");
    consent->Update({}, Record());
    consent->LoadAndShowConsentFormIfRequired(Record());
    Settle();
    Settle();
    if (c.answer) consent->Choose(c.answer);
    Settle();
    consent->ShowPrivacyOptionsForm(Record());
    Settle();
    ASSERT_TRUE(consent->dialog());
    ASSERT_EQ(consent->dialog()->lines.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix test: the line may go
    // on after the expected words. The second line must match in full.
    EXPECT_EQ(consent->dialog()->lines[0].rfind(c.says, 0), 0u) << consent->dialog()->lines[0];
    EXPECT_EQ(consent->dialog()->lines[1], c.then);
    consent->Choose("Close");
    Settle();
  }
}

TEST_F(SimulatedConsentTest, ConfiguredErrorsCarryTheirTextUntilCleared) {
  std::string error;
  ASSERT_TRUE(consent->Configure("update-error=The network is slow, try later", error)) << error;
  // With "=" and no text after it the error is still set, with an empty message; the bare name, as
  // in "update-error" below, clears it.
  ASSERT_TRUE(consent->Configure("options-error=", error)) << error;
  consent->Update({}, Record());
  consent->ShowPrivacyOptionsForm(Record());
  Settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"error: The network is slow, try later", "error: "}));
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Unknown) << "a failed update changes nothing";

  answers.clear();
  ASSERT_TRUE(consent->Configure("update-error", error));
  ASSERT_TRUE(consent->Configure("form-error=No form today", error));
  consent->Update({}, Record());
  Settle();
  consent->LoadAndShowConsentFormIfRequired(Record());
  Settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"ok", "error: No form today"}));
  EXPECT_FALSE(consent->dialog());

  for (const char* bad : {"region=mars", "latency=-1", "colour=blue"}) {
    // Emptied each time so that text left by the previous bad setting can't satisfy the check.
    error.clear();
    EXPECT_FALSE(consent->Configure(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(SimulatedConsentTest, ResetForgetsTheStoredInformation) {
  consent->Update({}, Record());
  consent->LoadAndShowConsentFormIfRequired(Record());
  Settle();
  Settle();
  consent->Choose("Consent");
  // Shows the key was there beforehand, so its absence below is Reset's doing.
  ASSERT_TRUE(store->HasKey(SimulatedConsent::kStoreKey));
  consent->Reset();
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Unknown);
  EXPECT_EQ(consent->privacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Unknown);
  EXPECT_FALSE(consent->CanRequestAds());
  EXPECT_FALSE(store->HasKey(SimulatedConsent::kStoreKey));
  consent->Update({}, Record());
  Settle();
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Required) << "the next update asks again";
}

}  // namespace
}  // namespace cr
