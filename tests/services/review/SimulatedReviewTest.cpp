/*
 * Exercises a simulated store-review flow from request to rating. The fixture's Request creates a
 * manager, asks for a flow, launches it if information is granted, and reduces the outcome to a
 * short word that the tests compare. A launched flow leaves a dialog open, which the tests then
 * answer with Choose. The save store outlives the service, so a new service can be checked for
 * remembering the quota.
 */
#include "services/review/SimulatedReview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/save/SaveStore.h"

namespace cr {
namespace {

struct SimulatedReviewTest : ::testing::Test {
  std::unique_ptr<SaveStore> store = SaveStore::Open(":memory:");
  std::shared_ptr<SimulatedReview> review = std::make_shared<SimulatedReview>(store.get());

  // One request on a new manager; what it completed with.
  std::string Request() {
    std::string error;
    std::shared_ptr<ReviewManager> manager = review->CreateManager(error);
    if (!manager) return "no manager: " + error;
    std::shared_ptr<ReviewFlowRequest> request = manager->RequestReviewFlow(error);
    if (!request) return "no request: " + error;
    // Stays as the result if no answer arrives within the 0.5 s below, so a late answer shows up
    // as a mismatch.
    std::string answer = "pending";
    request->OnCompleted([&](ReviewErrorCode code, const std::optional<ReviewInfo>& info) {
      answer = code != ReviewErrorCode::NoError ? "error" : (info ? "info" : "noinfo");
      // Launching from inside the answer means the dialog can already be up when Request returns.
      if (info) manager->LaunchReviewFlow(*info);
    });
    review->Advance(0.5);
    return answer;
  }
};

TEST_F(SimulatedReviewTest, TheQuotaGivesOneFlowPerInstallAndLastsBetweenRuns) {
  EXPECT_EQ(Request(), "info");
  EXPECT_TRUE(review->dialog());
  EXPECT_TRUE(review->Choose("NotNow"));
  EXPECT_EQ(Request(), "noinfo");
  // A second service on the same store stands for the next run of the game.
  review = std::make_shared<SimulatedReview>(store.get());
  EXPECT_EQ(Request(), "noinfo") << "the flow given is remembered in the store";
}

TEST_F(SimulatedReviewTest, EachRequestTakesTheNextOutcomeAndTheLastHolds) {
  std::string error;
  ASSERT_TRUE(review->ApplyAll({"info", "error", "noinfo", "raise"}, error)) << error;
  std::vector<std::string> got;
  // Five requests against four outcomes: the fifth repeats "raise", which already fails at
  // creating the manager.
  for (int i = 0; i < 5; ++i) got.push_back(Request());
  EXPECT_EQ(got, (std::vector<std::string>{"info", "error", "noinfo",
                                           "no manager: The review service is not available on this device.",
                                           "no manager: The review service is not available on this device."}));
  EXPECT_FALSE(review->ApplyAll({"maybe"}, error));
}

TEST_F(SimulatedReviewTest, TheDialogPostsARatingOnlyOnceAStarIsChosen) {
  ASSERT_EQ(Request(), "info");
  ASSERT_TRUE(review->dialog());
  // Zero stands for no star chosen, which is why Submit is refused next.
  EXPECT_EQ(review->dialog()->stars, 0);
  EXPECT_FALSE(review->Choose("Submit")) << "nothing to post yet";
  EXPECT_TRUE(review->Choose("Star4"));
  EXPECT_EQ(review->dialog()->stars, 4);
  // A refused choice leaves the dialog open and the four stars in place, as the Submit that
  // follows shows.
  EXPECT_FALSE(review->Choose("Star6"));
  EXPECT_TRUE(review->Choose("Submit"));
  EXPECT_FALSE(review->dialog());
  EXPECT_EQ(review->lastRating(), 4);
}

}  // namespace
}  // namespace cr
