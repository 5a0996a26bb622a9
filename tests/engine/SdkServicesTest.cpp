// The shared services (login, compliance, rewarded adverts) over a scripted
// provider: what they forward, when results arrive, what happens uninitialised.
#include <gtest/gtest.h>

#include "SdkTestFixture.h"
#include "engine/core/Time.h"
#include "engine/sdk/ComplianceService.h"
#include "engine/sdk/LoginService.h"
#include "engine/sdk/RewardedAds.h"
#include "engine/sdk/ScriptedProvider.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// Checks what the login, compliance and advert services pass on, using a ScriptedProvider whose
// script sets the answers and whose counters show what reached it. A call goes through the service
// to the provider, and the answer waits for a later frame, so tests look once before Frames and
// once after. SetUp installs the provider but does not initialise it, which leaves room to change
// the script first or to test the uninitialised case. The three aliases share this one fixture and
// differ only in the names shown in test results.
class SdkServices : public sdktest::SdkTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the scripted provider is the one left installed.
    SdkTest::SetUp();
    provider = std::make_shared<ScriptedProvider>();
    UseProvider(provider);
  }
  void Init() { ASSERT_TRUE(InitialiseOffline()); }
  std::shared_ptr<ScriptedProvider> provider;
};

using LoginServiceTest = SdkServices;
using ComplianceServiceTest = SdkServices;
using RewardedAdsTest = SdkServices;

}  // namespace

// --- LoginService -----------------------------------------------------------

TEST_F(LoginServiceTest, LoginResultArrivesNextFrameWithTheScopes) {
  Init();
  std::optional<LoginResult> result;
  LoginService::Get().Login({"public_profile"}, [&](LoginResult r) { result = r; });
  // Delivery inside the call would surprise a caller that is still setting up its own state.
  EXPECT_FALSE(result.has_value());
  Frames(1);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status, LoginStatus::Success);
  EXPECT_EQ(provider->lastScopes, std::vector<std::string>{"public_profile"});
}

// The caller still gets its callback, with Failed, instead of waiting for an answer that cannot
// come.
TEST_F(LoginServiceTest, UninitialisedLoginFailsWithoutAskingTheProvider) {
  std::optional<LoginResult> result;
  LoginService::Get().Login({"public_profile"}, [&](LoginResult r) { result = r; });
  Frames(1);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status, LoginStatus::Failed);
  EXPECT_EQ(provider->loginPrompts, 0);
}

TEST_F(LoginServiceTest, QueryErrorIsReportedAsAFailure) {
  provider->script.queryError = "offline";
  Init();
  std::optional<AccountQuery> q;
  LoginService::Get().CurrentAccount([&](AccountQuery a) { q = a; });
  Frames(1);
  ASSERT_TRUE(q.has_value());
  // A failed query is distinct from one that finds nobody signed in: both lack an account, but
  // Failed is true here alone.
  EXPECT_TRUE(q->Failed());
  EXPECT_FALSE(q->account.has_value());
}

TEST_F(LoginServiceTest, LogoutReachesTheProviderOnlyWhenInitialised) {
  // Called before Init, so it must be ignored without reaching the provider.
  LoginService::Get().Logout();
  EXPECT_EQ(provider->logouts, 0);
  Init();
  LoginService::Get().Logout();
  EXPECT_EQ(provider->logouts, 1);
}

TEST_F(LoginServiceTest, AccountToJsonIsTheFullCompactForm) {
  Account a;
  a.openId = "o";
  a.unionId = "u";
  a.name = "N";
  a.accessToken = "AT";
  a.refreshToken = "RT";
  a.scopes = {"public_profile"};
  // The exact text fixes the field order, keeps the empty avatar, and shows tokenType as "bearer"
  // although the test did not set it. The tokens are included here, unlike in the offline
  // provider's account file.
  EXPECT_EQ(LoginService::Get().AccountToJson(a),
            R"({"openId":"o","unionId":"u","name":"N","avatar":"","accessToken":"AT","refreshToken":"RT",)"
            R"("tokenType":"bearer","scopes":["public_profile"]})");
  // Converting there and back must lose no field that the equality compares.
  std::optional<Account> back = AccountFromJson(ToJson(a));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, a);
}

// A missing field is accepted, as the first entry shows, but a field or root of the wrong type is
// refused. The offline provider is stricter with its file, where a lone openId counts as
// unreadable.
TEST(AccountFromJsonTest, RefusesWrongTypes) {
  struct Case {
    const char* json;
    bool ok;
  };
  const Case cases[] = {
      {R"({"openId":"o"})", true},
      {R"({"openId":5})", false},
      {R"({"scopes":"a"})", false},
      {R"({"scopes":[1]})", false},
      {R"([])", false},
      {R"("text")", false},
  };
  for (const Case& c : cases) {
    std::string error;
    // The parse result is dereferenced unchecked, so new entries must be valid JSON, even those
    // with the wrong shape.
    auto a = AccountFromJson(*ParseJson(c.json), &error);
    EXPECT_EQ(a.has_value(), c.ok) << c.json;
    // An error text is set exactly when the account is refused.
    EXPECT_EQ(error.empty(), c.ok) << c.json;
  }
}

// --- ComplianceService ------------------------------------------------------

TEST_F(ComplianceServiceTest, StartReportsToEveryListenerInOrderNextFrame) {
  provider->script.complianceCode = 1050;
  provider->script.complianceText = "no time left";
  Init();
  std::vector<std::string> calls;
  // The prefixes "a" and "b" record which listener ran, so the final comparison checks order as
  // well as content.
  ComplianceService::Get().RegisterListener([&](int code, const std::string& text) {
    calls.push_back("a" + std::to_string(code) + text);
  });
  ComplianceService::Get().RegisterListener([&](int code, const std::string&) {
    calls.push_back("b" + std::to_string(code));
  });
  ComplianceService::Get().Start("union-1");
  EXPECT_TRUE(calls.empty());
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1050no time left", "b1050"}));
  EXPECT_EQ(provider->complianceStarts, std::vector<std::string>{"union-1"});
}

// The first report adds a counting listener and removes the one that is running. The second report
// therefore reaches the new one alone: late becomes 1 and one listener remains. Without the
// removal there would be three.
TEST_F(ComplianceServiceTest, ListenerAddedDuringAReportHearsOnlyLaterOnes) {
  Init();
  int late = 0;
  // Declared ahead of the lambda, which reads it by reference. The report comes a frame later,
  // when the identifier has been assigned.
  uint64_t first = 0;
  first = ComplianceService::Get().RegisterListener([&](int, const std::string&) {
    ComplianceService::Get().RegisterListener([&](int, const std::string&) { ++late; });
    ComplianceService::Get().RemoveListener(first);
  });
  ComplianceService::Get().Start("u");
  Frames(1);
  EXPECT_EQ(late, 0);
  ComplianceService::Get().Start("u");
  Frames(1);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(ComplianceService::Get().ListenerCount(), 1u);
}

// Unlike an uninitialised login, this gives the listeners no answer; the log is the one sign of
// it.
TEST_F(ComplianceServiceTest, UninitialisedStartWarnsAndReportsNothing) {
  int calls = 0;
  ComplianceService::Get().RegisterListener([&](int, const std::string&) { ++calls; });
  ComplianceService::Get().Start("u");
  Frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(provider->complianceStarts.empty());
  EXPECT_TRUE(Log::Contains("compliance check not started: the SDK is not initialised"));
}

// --- RewardedAds ------------------------------------------------------------

TEST_F(RewardedAdsTest, OnlyTheLatestCallbackRunsOnceAfterTheClose) {
  Init();
  int first = 0;
  int second = 0;
  RewardedAds::Get().Load();
  RewardedAds::Get().Play([&] { ++first; });
  RewardedAds::Get().Play([&] { ++second; });
  EXPECT_EQ(provider->adLoads, 1);
  EXPECT_EQ(provider->adShows, 1) << "a second play while the advert is up only replaces the callback";
  ASSERT_TRUE(provider->AdOpen());
  provider->CloseAd();
  EXPECT_EQ(second, 0) << "the callback runs on the main thread in a later frame";
  Frames(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // Extra frames would reveal a callback that was left queued and ran again.
  Frames(5);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(RewardedAds::Get().IsShowing());
}

TEST_F(RewardedAdsTest, AfterACloseTheNextPlayShowsANewAdvert) {
  Init();
  int calls = 0;
  RewardedAds::Get().Play([&] { ++calls; });
  provider->CloseAd();
  Frames(1);
  // Adding 10 instead of 1 tells the callbacks apart: a total of 11 means that each ran once.
  RewardedAds::Get().Play([&] { calls += 10; });
  EXPECT_EQ(provider->adShows, 2);
  provider->CloseAd();
  Frames(1);
  EXPECT_EQ(calls, 11);
}

TEST_F(RewardedAdsTest, NoAdvertOrNoInitialisationNeverCallsBack) {
  int calls = 0;
  RewardedAds::Get().Play([&] { ++calls; });  // not initialised
  EXPECT_EQ(provider->adShows, 0);
  provider->script.adsAvailable = false;
  Init();
  RewardedAds::Get().Play([&] { ++calls; });
  EXPECT_FALSE(RewardedAds::Get().IsShowing());
  // Closing when no advert is open must not be taken for an earned reward.
  provider->CloseAd();
  Frames(10);
  EXPECT_EQ(calls, 0);
  // Available again: the control works again.
  provider->script.adsAvailable = true;
  RewardedAds::Get().Play([&] { ++calls; });
  provider->CloseAd();
  Frames(1);
  // A count of exactly 1 shows that the callbacks of the two refused plays were not kept and run
  // later.
  EXPECT_EQ(calls, 1);
}

TEST_F(RewardedAdsTest, ResetDropsThePendingCallback) {
  Init();
  int calls = 0;
  RewardedAds::Get().Play([&] { ++calls; });
  // The close has queued the reward for the next frame; the reset comes in between and must drop
  // it.
  provider->CloseAd();
  ResetForTests();
  Frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(RewardedAds::Get().IsShowing());
}
