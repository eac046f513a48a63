// A service dialog as the front-ends meet it: its choices lie inside its box, apart from each other,
// at any screen size; a press on a choice chooses it, and every press is the dialog's while it is up.
#include "app/ServiceDialogs.h"

#include <gtest/gtest.h>

#include <memory>

#include "services/PlatformServices.h"
#include "services/consent/SimulatedConsent.h"
#include "services/review/SimulatedReview.h"

namespace cr::test {
namespace {

// Registers simulated services and keeps its own pointers to them, so a test can move their clocks
// and read their state while the dialogs reach them through PlatformServices. The reset on both
// sides keeps one test's services out of the next.
struct ServiceDialogsTest : ::testing::Test {
  std::shared_ptr<SimulatedConsent> consent = std::make_shared<SimulatedConsent>(nullptr);
  std::shared_ptr<SimulatedReview> review = std::make_shared<SimulatedReview>(nullptr);
  void SetUp() override {
    PlatformServices::Reset();
    PlatformServices::SetConsent(consent);
    PlatformServices::SetReview(review);
    consent->SetRegion(ConsentRegion::Eea);
  }
  void TearDown() override { PlatformServices::Reset(); }
  // Each request is answered on the service's clock, so each needs its own Advance: the update has
  // to be answered before the form is asked for.
  void ShowConsentForm() {
    consent->Update({}, nullptr);
    consent->Advance(1);
    consent->LoadAndShowConsentFormIfRequired(nullptr);
    consent->Advance(1);
    ASSERT_TRUE(ServiceDialogs::Current());
  }
};

TEST_F(ServiceDialogsTest, ChoicesLieInsideTheBoxApartFromEachOtherAtAnySize) {
  ShowConsentForm();
  // Built by hand to crowd the layout: five stars and two buttons make seven choices.
  ServiceDialog rating{"ReviewDialog", "Rate", {"Tell others."}, {}, 0};
  for (int i = 1; i <= 5; ++i) rating.choices.push_back({"Star" + std::to_string(i), "*", false});
  rating.choices.push_back({"Submit", "Submit", true});
  rating.choices.push_back({"NotNow", "Not now", false});
  for (const ServiceDialog& d : {*ServiceDialogs::Current(), rating}) {
    // The first two sizes share a 9:16 shape at different scales; the third is squatter, with less
    // height for its width.
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{360, 640}, std::pair{1080, 1400}}) {
      SCOPED_TRACE(d.name + " " + std::to_string(w) + "x" + std::to_string(h));
      const DialogLayout l = ServiceDialogs::Layout(d, w, h);
      ASSERT_EQ(l.choices.size(), d.choices.size());
      EXPECT_GE(l.box.x, 0);
      EXPECT_LE(l.box.y + l.box.h, static_cast<float>(h));
      for (std::size_t i = 0; i < l.choices.size(); ++i) {
        const DialogRect& a = l.choices[i];
        EXPECT_TRUE(l.box.Contains(a.x, a.y) && l.box.Contains(a.x + a.w, a.y + a.h)) << i;
        // One unit of overlap with the text is tolerated.
        EXPECT_GE(a.y, l.text.y + l.text.h - 1) << "below the text";
        for (std::size_t j = i + 1; j < l.choices.size(); ++j) {
          const DialogRect& b = l.choices[j];
          // Two boxes are apart when one ends before the other starts on either axis; touching
          // edges count as apart. With a.x = 10 and a.w = 40, a b.x of 50 passes.
          const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
          EXPECT_TRUE(apart) << i << " and " << j;
        }
      }
    }
  }
}

TEST_F(ServiceDialogsTest, APressOnAChoiceChoosesItAndAnyPressIsTheDialogs) {
  EXPECT_FALSE(ServiceDialogs::PressAt(10, 10, 720, 1280)) << "no dialog: the press is the game's";
  ShowConsentForm();
  EXPECT_TRUE(ServiceDialogs::PressAt(2, 2, 720, 1280)) << "beside the box: taken, nothing chosen";
  EXPECT_TRUE(ServiceDialogs::Current());
  // The rectangle depends on the screen size, so the press below must use the same 720 by 1280.
  const std::optional<DialogRect> r = ServiceDialogs::ChoiceRect("DoNotConsent", 720, 1280);
  ASSERT_TRUE(r);
  // A choice this dialog does not offer has no rectangle.
  EXPECT_FALSE(ServiceDialogs::ChoiceRect("Close", 720, 1280));
  EXPECT_TRUE(ServiceDialogs::PressAt(r->cx(), r->cy(), 720, 1280));
  EXPECT_FALSE(ServiceDialogs::Current());
  // Refusing is an answer too: the status becomes Obtained while consented() stays false.
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Obtained);
  EXPECT_FALSE(consent->consented());
}

}  // namespace
}  // namespace cr::test
