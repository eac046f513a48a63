/*
 * Checks the review request from the button press to its end, either a review dialog or the store
 * page opened in its place, and the rules for building that page's address. The fixture puts one
 * StoreReview in a scene over simulated services. LaunchReview only starts a request, so the tests
 * advance the clock with RunFor before they count log lines, flows and opened addresses.
 */
#include "game/platform/StoreReview.h"

#include "PlatformFixture.h"
#include "game/GameSettings.h"
#include "game/SaveKeys.h"

namespace cr::test {
namespace {

// Joins the default settings' store address with the identifier set in SetUp; a change to either
// must be made here too.
constexpr const char* kStorePage = "https://store.example/store/apps/details?id=com.cardrunner.game";

struct StoreReviewTest : PlatformFixture {
  StoreReview* store = nullptr;
  void SetUp() override {
    PlatformFixture::SetUp();
    // Read after the base SetUp, which resets Application. TearDown puts it back itself, since the
    // base TearDown does not reset Application.
    identifier = Application::identifier();
    Application::SetIdentifier("com.cardrunner.game");
    LoadScene("GameScene", [] { GameObject::Create("StoreReview").AddComponent<StoreReview>(); });
    store = StoreReview::Instance();
  }
  void TearDown() override {
    Application::SetIdentifier(identifier);
    PlatformFixture::TearDown();
  }
  std::size_t Urls() const { return Application::openedURLs().size(); }
  std::string identifier;
};

struct ReviewCase {
  const char* outcome;
  const char* logged;  // info line; empty: neither "playReviewInfo" line
  bool flowLaunched;
  bool storePage;
  const char* error;   // error line; empty: none
};

struct StoreReviewOutcomeTest : StoreReviewTest, ::testing::WithParamInterface<ReviewCase> {};

TEST_P(StoreReviewOutcomeTest, AFlowThatCannotStartOpensTheStorePageAfterIsReview) {
  const ReviewCase& c = GetParam();
  std::string error;
  ASSERT_TRUE(review->ApplyAll({c.outcome}, error)) << error;
  store->LaunchReview();
  EXPECT_TRUE(Load(Services::save(), kIsReview)) << "saved before the service answers";
  RunFor(1);
  // Both lines are counted in each case, so the wrong line, or the right one logged twice, fails
  // as well.
  EXPECT_EQ(Count("playReviewInfo Not Null!"), std::string(c.logged) == "playReviewInfo Not Null!" ? 1 : 0);
  EXPECT_EQ(Count("playReviewInfo Null"), std::string(c.logged) == "playReviewInfo Null" ? 1 : 0);
  EXPECT_EQ(review->flowsLaunched(), c.flowLaunched ? 1 : 0);
  EXPECT_EQ(review->dialog().has_value(), c.flowLaunched);
  // ASSERT rather than EXPECT: with no address opened, back() below would read from an empty list.
  ASSERT_EQ(Urls(), c.storePage ? 1u : 0u);
  if (c.storePage) {
    EXPECT_EQ(Application::openedURLs().back(), kStorePage);
  }
  // An empty text is found in every entry, so for cases without an error this counts all error
  // lines and demands that there be none.
  EXPECT_EQ(Count(c.error, LogLevel::Error), *c.error ? 1 : 0);
  // The player closing the flow without rating changes nothing the game keeps.
  if (c.flowLaunched) {
    review->Choose("NotNow");
  }
  EXPECT_TRUE(Load(Services::save(), kIsReview));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StoreReviewOutcomeTest,
                         ::testing::Values(ReviewCase{"info", "playReviewInfo Not Null!", true, false, ""},
                                           ReviewCase{"noinfo", "playReviewInfo Null", false, true, ""},
                                           ReviewCase{"error", "", false, true, ""},
                                           ReviewCase{"raise", "", false, true,
                                                      "The review service is not available on this device."}),
                         [](const ::testing::TestParamInfo<ReviewCase>& p) { return std::string(p.param.outcome); });

TEST_F(StoreReviewTest, PressingTwiceMakesTwoManagersAndEachRequestGetsItsAnswer) {
  store->LaunchReview();
  // Holding the first manager keeps it alive, so the second cannot be given the same address and
  // the comparison below stays meaningful.
  const std::shared_ptr<ReviewManager> first = store->_reviewManager;
  store->LaunchReview();
  EXPECT_NE(store->_reviewManager, first);
  RunFor(1);
  EXPECT_EQ(review->managersMade(), 2);
  // The quota: the first request gets the flow, the second none, so the store page opens.
  EXPECT_EQ(Count("playReviewInfo Not Null!"), 1);
  EXPECT_EQ(review->flowsLaunched(), 1);
  EXPECT_EQ(Urls(), 1u);
  EXPECT_TRUE(Load(Services::save(), kIsReview));
}

TEST_F(StoreReviewTest, TheStorePageIsAnHttpsOriginFollowedByTheEncodedIdentifier) {
  struct Case {
    const char* address;
    const char* identifier;
    const char* page;  // empty: refused
  };
  // The port cases sit at the edges of the range: 0 and 99999 are refused and 65535 is accepted.
  // The identifier "a b&c=d/e" must come out as a%20b%26c%3Dd%2Fe, or its & and = would read as
  // further query parts.
  const Case cases[] = {
      {"https://store.example", "com.cardrunner.game", kStorePage},
      {"https://store.example/", "com.cardrunner.game", kStorePage},
      {"https://store.example:8443", "a b&c=d/e", "https://store.example:8443/store/apps/details?id=a%20b%26c%3Dd%2Fe"},
      {"http://store.example", "com.cardrunner.game", ""},
      {"https://store.example/apps", "com.cardrunner.game", ""},
      {"https://user@store.example", "x", ""},
      {"https://store.example?q=1", "x", ""},
      {"https://", "x", ""},
      {"https://store.example:80a", "x", ""},
      {"https://store.example:99999", "x", ""},
      {"https://store.example:0", "x", ""},
      {"https://store.example:65535", "x", "https://store.example:65535/store/apps/details?id=x"},
      {"javascript:alert(1)", "x", ""},
      {"https://store.example", "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> page = StoreReview::StorePage(c.address, c.identifier);
    // Tests the first character: an empty page means that StorePage must return no value, not an
    // empty string.
    if (*c.page) {
      EXPECT_EQ(page, std::optional<std::string>(c.page)) << c.address;
    } else {
      EXPECT_FALSE(page) << c.address;
    }
  }

  // Goes through OpenUrl to show that the settings' address meets the same rule, and that a
  // refusal is logged instead of opened. The base TearDown resets the settings.
  Settings s = GameSettingsDefaults();
  s.storeUrl = "http://store.example";
  Settings::Set(s);
  store->OpenUrl();
  EXPECT_EQ(Urls(), 0u) << "nothing but https is opened";
  EXPECT_EQ(Count("is not an https address", LogLevel::Error), 1);
}

TEST_F(StoreReviewTest, InstanceFollowsTheLatestCopyAndAnyDestroyEmptiesIt) {
  GameObject& second = GameObject::Create("StoreReview2");
  StoreReview& copy = second.AddComponent<StoreReview>();
  EXPECT_EQ(StoreReview::Instance(), &copy);
  // The object destroyed is the first one, while Instance() points at the copy. The copy still
  // exists after the tick, yet Instance() is null, so callers cannot take a live StoreReview as
  // proof that Instance() is set.
  cr::Destroy(store->gameObject());
  Tick();
  EXPECT_EQ(StoreReview::Instance(), nullptr);
}

}  // namespace
}  // namespace cr::test
