// The offline provider: the account kept in the data directory, the headless
// sign-in answers, compliance codes, and the advert stand-in with its clock.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SdkTestFixture.h"
#include "engine/core/Time.h"
#include "engine/sdk/ComplianceService.h"
#include "engine/sdk/LoginService.h"
#include "engine/sdk/OfflineProvider.h"
#include "engine/sdk/RewardedAds.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// Drives the offline provider through the shared login, compliance and advert services and checks
// the effects a game would see: the account file, the log, the callbacks and the time scale. Use
// installs a provider with the given settings and initialises the SDK, which has to come before a
// request. Query and DoLogin then send a request and run one frame, because answers are delivered
// by the engine loop and not inside the call. The account file outlives ResetForTests, so a reset
// followed by Use plays the part of a second run.
class OfflineProviderTest : public sdktest::SdkTest {
 protected:
  // A failed ASSERT in a helper returns from the helper alone; the test body carries on after it.
  void Use(OfflineSettings s) {
    UseOfflineProvider(s);
    ASSERT_TRUE(InitialiseOffline());
  }
  // Two levels of empty: no outer value means that no answer came within the frame, while a query
  // without an account means that nobody is signed in.
  std::optional<AccountQuery> Query() {
    std::optional<AccountQuery> q;
    LoginService::Get().CurrentAccount([&](AccountQuery a) { q = std::move(a); });
    Frames(1);
    return q;
  }
  std::optional<LoginResult> DoLogin() {
    std::optional<LoginResult> r;
    LoginService::Get().Login({"public_profile"}, [&](LoginResult a) { r = a; });
    Frames(1);
    return r;
  }
  // Gives an empty string when the file cannot be opened.
  std::string AccountFileText() {
    std::ifstream in(OfflineProvider::AccountPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST_F(OfflineProviderTest, FirstRunNobodySignedInThenLoginIsKeptForTheNextRun) {
  Use({});
  auto q = Query();
  ASSERT_TRUE(q && !q->Failed());
  EXPECT_FALSE(q->account.has_value());
  // Asking who is signed in must not create the file; a login does that.
  EXPECT_FALSE(std::filesystem::exists(OfflineProvider::AccountPath()));

  auto r = DoLogin();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->status, LoginStatus::Success);
  auto signedIn = Query();
  ASSERT_TRUE(signedIn && signedIn->account);
  const Account first = *signedIn->account;
  EXPECT_FALSE(first.openId.empty());
  EXPECT_FALSE(first.unionId.empty());
  EXPECT_FALSE(first.name.empty());
  EXPECT_EQ(first.accessToken.size(), 40u);
  EXPECT_EQ(first.scopes, std::vector<std::string>{"public_profile"});

  // The file holds the identity, not the session's tokens.
  const std::string text = AccountFileText();
  // Finding the union id shows that real contents were read, so the absences checked below mean
  // something.
  EXPECT_NE(text.find(first.unionId), std::string::npos);
  EXPECT_EQ(text.find(first.accessToken), std::string::npos);
  EXPECT_EQ(text.find(first.refreshToken), std::string::npos);
  // With its capital T this matches field names such as accessToken and refreshToken, so even a
  // token stored empty would be caught.
  EXPECT_EQ(text.find("Token"), std::string::npos);

  // Second run: a new process finds the same player, with fresh tokens.
  StartEngine();
  // Memory is dropped but the data directory stays. No login follows, so the account found next
  // must come from the file.
  ResetForTests();
  Use({});
  auto again = Query();
  ASSERT_TRUE(again && again->account);
  EXPECT_EQ(again->account->openId, first.openId);
  EXPECT_EQ(again->account->unionId, first.unionId);
  EXPECT_EQ(again->account->accessToken.size(), 40u);
  EXPECT_NE(again->account->accessToken, first.accessToken);
}

// Each answer is checked in three places: the status given to the caller, the account file, and a
// later account query.
TEST_F(OfflineProviderTest, HeadlessAnswersFollowTheSetting) {
  struct Case {
    const char* answer;
    LoginStatus status;
    // True for an answer the provider does not know, which counts as a failure and is also logged.
    bool warns;
  };
  const Case cases[] = {{"success", LoginStatus::Success, false},
                        {"cancel", LoginStatus::Cancelled, false},
                        {"fail", LoginStatus::Failed, false},
                        {"maybe", LoginStatus::Failed, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Log::ClearMemory();
    // The "success" case leaves a file behind; without this the "cancel" case would find it and
    // look signed in.
    std::filesystem::remove(OfflineProvider::AccountPath());
    OfflineSettings s;
    s.login = c.answer;
    Use(s);
    auto r = DoLogin();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(std::filesystem::exists(OfflineProvider::AccountPath()), c.status == LoginStatus::Success);
    auto q = Query();
    EXPECT_EQ(q->account.has_value(), c.status == LoginStatus::Success);
    EXPECT_EQ(Log::Contains("unknown login answer"), c.warns);
  }
}

TEST_F(OfflineProviderTest, UnreadableAccountFileCountsAsSignedOut) {
  // In order: no JSON, a wrong root type, a wrong field type, a missing unionId, scopes that are
  // not a list, 70 KiB of blanks, and an empty file.
  const std::string cases[] = {
      "not json at all",
      "[]",
      R"({"openId":5,"unionId":"u"})",
      R"({"openId":"o"})",
      R"({"openId":"o","unionId":"u","scopes":{}})",
      std::string(70 * 1024, ' '),
      "",
  };
  for (const std::string& contents : cases) {
    // Cut to 40 characters so that the 70 KiB case does not flood a failure message.
    SCOPED_TRACE(contents.substr(0, 40));
    Log::ClearMemory();
    {
      // The inner block closes the stream, so the contents are on disk before the provider looks.
      std::ofstream out(OfflineProvider::AccountPath(), std::ios::trunc);
      out << contents;
    }
    ResetForTests();
    Use({});
    auto q = Query();
    ASSERT_TRUE(q.has_value());
    // A damaged file is a signed-out player and not a failed query, so the game can go on to offer
    // a login.
    EXPECT_FALSE(q->Failed());
    EXPECT_FALSE(q->account.has_value());
    EXPECT_TRUE(Log::Contains("is unreadable"));
    EXPECT_TRUE(Log::Contains(OfflineProvider::kAccountFileName));
  }
}

TEST_F(OfflineProviderTest, AccountFileThatIsADirectoryIsReportedNotFatal) {
  // A directory in the file's place makes both reading and writing fail, without relying on file
  // permissions.
  std::filesystem::create_directories(OfflineProvider::AccountPath());
  Use({});
  auto q = Query();
  ASSERT_TRUE(q.has_value());
  EXPECT_FALSE(q->account.has_value());
  EXPECT_TRUE(Log::Contains("is unreadable"));
  auto r = DoLogin();
  EXPECT_EQ(r->status, LoginStatus::Success) << "signed in for the session even when it cannot be kept";
  EXPECT_TRUE(Log::Contains("could not keep the account"));
}

TEST_F(OfflineProviderTest, LogoutForgetsTheAccountAndItsFile) {
  Use({});
  DoLogin();
  ASSERT_TRUE(std::filesystem::exists(OfflineProvider::AccountPath()));
  // No frame runs before the next check: the file must be gone when Logout returns.
  LoginService::Get().Logout();
  EXPECT_FALSE(std::filesystem::exists(OfflineProvider::AccountPath()));
  EXPECT_FALSE(Query()->account.has_value());
}

TEST_F(OfflineProviderTest, LoginWhileSignedInSucceedsWithTheSameAccount) {
  Use({});
  DoLogin();
  // Taken before the second login, which must not make up a new identity.
  const std::string unionId = Query()->account->unionId;
  EXPECT_EQ(DoLogin()->status, LoginStatus::Success);
  EXPECT_EQ(Query()->account->unionId, unionId);
}

TEST_F(OfflineProviderTest, ComplianceAnswersWithTheChosenCode) {
  // The values 1 and -7 show that a code is passed through as it is, not matched against a list.
  for (int code : {500, 1050, 1, -7}) {
    SCOPED_TRACE(code);
    OfflineSettings s;
    s.complianceCode = code;
    Use(s);
    std::vector<int> codes;
    // The previous pass's listener refers to a vector that no longer exists, so it has to go
    // before the next start.
    ComplianceService::Get().Reset();
    ComplianceService::Get().RegisterListener([&](int c, const std::string&) { codes.push_back(c); });
    ComplianceService::Get().Start("union");
    Frames(1);
    EXPECT_EQ(codes, std::vector<int>{code});
  }
}

TEST_F(OfflineProviderTest, AdvertClosesAfterItsRealSecondsEvenAtTimeScaleZero) {
  OfflineSettings s;
  s.adSeconds = 2.0f;
  Use(s);
  // A scale other than 1 tells restoring the old value apart from resetting to the default.
  Time::SetTimeScale(1.5f);
  int rewards = 0;
  int realTicks = 0;
  Eng().GetScheduler().DelayedCall(1.0f, [&] { ++realTicks; }, Clock::Real);
  RewardedAds::Get().Load();
  RewardedAds::Get().Play([&] { ++rewards; });
  // The clock stops inside Play, before a frame has run.
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  const double gameBefore = Time::GameTime();

  // 1.9 s is just short of the 2 s advert; the 0.2 s added below makes 2.1 s and passes its end.
  RealSeconds(1.9);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(realTicks, 1) << "real-time delays keep running while the stand-in shows";
  EXPECT_EQ(Time::GameTime(), gameBefore) << "game time stands still";
  EXPECT_EQ(Time::TimeScale(), 0.0f);

  RealSeconds(0.2);
  EXPECT_EQ(rewards, 1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.5f) << "the previous scale comes back";
  RealSeconds(3);
  EXPECT_EQ(rewards, 1);
}

// The second Play comes 0.5 s into a 1 s advert and takes over the reward; by 2.5 s in all the
// advert has closed.
TEST_F(OfflineProviderTest, TwoPlaysGrantOnlyTheLaterCallbackOnce) {
  OfflineSettings s;
  s.adSeconds = 1.0f;
  Use(s);
  std::vector<int> calls;
  RewardedAds::Get().Play([&] { calls.push_back(1); });
  RealSeconds(0.5);
  RewardedAds::Get().Play([&] { calls.push_back(2); });
  RealSeconds(2);
  EXPECT_EQ(calls, std::vector<int>{2});
  // The second Play happens at scale 0. Had it saved that as the scale to restore, the game would
  // stay frozen here.
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(OfflineProviderTest, NoAdsNeverCallsBackAndLeavesTheClockAlone) {
  OfflineSettings s;
  s.adsAvailable = false;
  s.adSeconds = 0.5f;
  Use(s);
  int rewards = 0;
  RewardedAds::Get().Load();
  RewardedAds::Get().Play([&] { ++rewards; });
  // Checked straight after Play, so a stop that was undone a frame later would show too.
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
  RealSeconds(3);
  EXPECT_EQ(rewards, 0);
}

TEST_F(OfflineProviderTest, ResetWhileTheAdvertShowsRestoresTheClock) {
  OfflineSettings s;
  s.adSeconds = 1.0f;
  Use(s);
  Time::SetTimeScale(2.0f);
  int rewards = 0;
  RewardedAds::Get().Play([&] { ++rewards; });
  ASSERT_EQ(Time::TimeScale(), 0.0f);
  ResetForTests();
  // No frame runs after the reset, so the reset itself has to put the scale back.
  EXPECT_FLOAT_EQ(Time::TimeScale(), 2.0f);
  RealSeconds(2);
  EXPECT_EQ(rewards, 0);
}

TEST_F(OfflineProviderTest, BadAdSecondsMeanAnImmediateClose) {
  // NaN makes ordinary comparisons false and infinity never runs out, so a plain countdown could
  // hang on either with the clock stopped.
  for (float bad : {-3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    OfflineSettings s;
    s.adSeconds = bad;
    Use(s);
    int rewards = 0;
    RewardedAds::Get().Play([&] { ++rewards; });
    Frames(3);
    EXPECT_EQ(rewards, 1) << bad;
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
  }
}
