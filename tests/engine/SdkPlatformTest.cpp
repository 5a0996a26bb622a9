// The SDK's front door: initialisation, registration checks, secret wiping,
// and the awaitable results of its services.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "SdkTestFixture.h"
#include "engine/sdk/LoginService.h"
#include "engine/sdk/Platform.h"
#include "engine/sdk/ScriptedProvider.h"
#include "engine/sdk/Task.h"

using namespace engine;
using namespace engine::sdk;
using sdktest::kFakeClientId;
using sdktest::kFakeClientToken;

namespace {

// Follows the SDK from its start-up settings to a running provider, and then the coroutines that
// wait for its answers. Initialise checks the form of the registration values before it calls the
// provider, and the log line it writes is counted here to show which step stopped it. The
// coroutine tests start AskAccount, which notes in a Probe whether it resumed, on which thread,
// and whether its frame was destroyed. Together these tell a delivered answer from a dropped one
// and from a leaked wait.
size_t LinesContaining(std::string_view text) {
  size_t n = 0;
  for (const std::string& line : Log::Lines()) {
    // A line counts once however often the text occurs in it.
    if (line.find(text) != std::string::npos) ++n;
  }
  return n;
}

// One registration to try. An empty string stands for a value that was not supplied, which is
// allowed when both are empty and the provider does not need them.
struct RegistrationCase {
  const char* label;
  std::string clientId;
  std::string clientToken;
  // Makes the scripted provider ask for registration, so that leaving both values empty becomes an
  // error.
  bool networked;
  bool initialises;
  const char* logged;  // a fragment of the one start-up line
};
// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.label; }

class SdkPlatformRegistration : public sdktest::SdkTest, public ::testing::WithParamInterface<RegistrationCase> {};

}  // namespace

// Runs once per table entry. A refused registration must give one log line, leave the SDK
// uninitialised and not reach the provider.
TEST_P(SdkPlatformRegistration, ChecksTheFormOnlyWhenSuppliedOrNeeded) {
  const RegistrationCase& c = GetParam();
  auto provider = std::make_shared<ScriptedProvider>();
  provider->script.needsRegistration = c.networked;
  UseProvider(provider);
  StartupSettings s;
  s.clientId = c.clientId;
  s.clientToken = c.clientToken;

  EXPECT_EQ(Initialise(s, {}), c.initialises);
  EXPECT_EQ(IsInitialised(), c.initialises);
  EXPECT_EQ(LinesContaining(c.logged), 1u);
  EXPECT_EQ(LinesContaining("SDK not initialised"), c.initialises ? 0u : 1u);
  // The provider is only reached once the check passed.
  EXPECT_EQ(provider->initialiseCount, c.initialises ? 1 : 0);
  for (const std::string& line : Log::Lines()) {
    // Searching for an empty string succeeds at position 0 of any line, so an empty value would
    // fail the check without having leaked.
    if (!c.clientToken.empty()) {
      EXPECT_EQ(line.find(c.clientToken), std::string::npos) << line;
    }
    if (!c.clientId.empty()) {
      EXPECT_EQ(line.find(c.clientId), std::string::npos) << line;
    }
  }
}

using SdkPlatform = sdktest::SdkTest;

// A well-formed identifier has 18 lowercase letters or digits, a well-formed token 40 letters or
// digits. The bad entries miss by one step: 17 characters, 41 characters, or the right length with
// a wrong character. A value supplied without its partner is refused even by a provider that needs
// neither. BothMalformed expects both problems in the same line, so the two can be corrected
// together.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdkPlatformRegistration,
    ::testing::Values(
        RegistrationCase{"NothingSuppliedOffline", "", "", false, true, "scripted provider (no network"},
        RegistrationCase{"BothWellFormed", kFakeClientId, kFakeClientToken, false, true, "SDK initialised"},
        RegistrationCase{"TokenMissing", kFakeClientId, "", false, false, "client token (BRINDLE_CLIENT_TOKEN) is missing"},
        RegistrationCase{"IdMissing", "", kFakeClientToken, false, false, "client identifier (BRINDLE_CLIENT_ID) is missing"},
        RegistrationCase{"IdUppercase", "ABCDEFGHIJ01234567", kFakeClientToken, false, false, "client identifier (BRINDLE_CLIENT_ID) is malformed"},
        RegistrationCase{"IdTooShort", "abcdefghij0123456", kFakeClientToken, false, false, "client identifier (BRINDLE_CLIENT_ID) is malformed"},
        RegistrationCase{"TokenWithDash", kFakeClientId, "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789Ab-d", false, false, "client token (BRINDLE_CLIENT_TOKEN) is malformed"},
        RegistrationCase{"TokenTooLong", kFakeClientId, "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789AbCdE", false, false, "client token (BRINDLE_CLIENT_TOKEN) is malformed"},
        RegistrationCase{"BothMalformed", "short", "alsoshort", false, false, "client identifier (BRINDLE_CLIENT_ID) is malformed: it must be 18 lowercase letters and digits; the client token"},
        RegistrationCase{"NetworkedNeedsBoth", "", "", true, false, "client identifier (BRINDLE_CLIENT_ID) is missing"},
        RegistrationCase{"NetworkedWellFormed", kFakeClientId, kFakeClientToken, true, true, "SDK initialised with the scripted provider"}),
    [](const ::testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.label); });

TEST_F(SdkPlatform, OfflineProviderInitialisesWithoutRegistration) {
  EXPECT_TRUE(InitialiseOffline());
  EXPECT_EQ(LinesContaining("SDK initialised with the offline provider"), 1u);
}

// The registration check passes here; it is the provider that says no, and its reason must reach
// the log.
TEST_F(SdkPlatform, ProviderRefusalLeavesTheSdkUninitialised) {
  auto provider = std::make_shared<ScriptedProvider>();
  provider->script.refuseInitialise = true;
  UseProvider(provider);
  EXPECT_FALSE(InitialiseOffline());
  EXPECT_FALSE(IsInitialised());
  EXPECT_EQ(LinesContaining("the scripted provider refused: scripted refusal"), 1u);
}

TEST_F(SdkPlatform, ChangingProviderDropsTheInitialisation) {
  ASSERT_TRUE(InitialiseOffline());
  // The new provider has not been initialised itself, so the old state must not vouch for it.
  UseProvider(std::make_shared<ScriptedProvider>());
  EXPECT_FALSE(IsInitialised());
}

// The settings are looked up in two places, the provider that received them and the Platform
// object that keeps them for later reading.
TEST_F(SdkPlatform, ComplianceModuleSettingsReachTheProvider) {
  auto provider = std::make_shared<ScriptedProvider>();
  UseProvider(provider);
  ComplianceSettings c;
  c.showSwitchAccount = true;
  c.useAgeRange = true;
  ASSERT_TRUE(Initialise(StartupSettings{}, {c}));
  ASSERT_TRUE(provider->complianceSettings.has_value());
  EXPECT_TRUE(provider->complianceSettings->showSwitchAccount);
  EXPECT_TRUE(Platform::Get().Compliance().useAgeRange);
}

TEST_F(SdkPlatform, MalformedTokenReachesNoLogSink) {
  // Six times "Secret" and four exclamation marks make 40 characters, so the length is right and
  // the characters alone are at fault.
  const std::string badToken = "SecretSecretSecretSecretSecretSecret!!!!";
  const std::filesystem::path logFile = dataDir / "brindle.log";
  ASSERT_TRUE(Log::OpenFile(logFile));
  ::testing::internal::CaptureStderr();
  // Switched on after the capture began, so the output lands in the captured stream.
  Log::SetConsole(true);
  StartupSettings s;
  s.clientId = kFakeClientId;
  s.clientToken = badToken;
  const bool ok = Initialise(s, {});
  Log::SetConsole(false);
  const std::string console = ::testing::internal::GetCapturedStderr();
  // Closed before it is read back, so that no line is still waiting in a buffer.
  Log::CloseFile();

  EXPECT_FALSE(ok);
  // Shows that the line did reach the console; otherwise the absence of the token would prove
  // nothing.
  EXPECT_NE(console.find("client token (BRINDLE_CLIENT_TOKEN) is malformed"), std::string::npos) << console;
  EXPECT_EQ(console.find(badToken), std::string::npos);
  std::ifstream in(logFile);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_NE(file.str().find("SDK not initialised"), std::string::npos);
  EXPECT_EQ(file.str().find(badToken), std::string::npos);
  EXPECT_FALSE(Log::Contains(badToken));
}

TEST(SdkRegistrationForm, ClientIdAndTokenForms) {
  EXPECT_TRUE(IsWellFormedClientId("0123456789abcdefgh"));
  EXPECT_FALSE(IsWellFormedClientId("0123456789abcdefg"));
  EXPECT_FALSE(IsWellFormedClientId("0123456789abcdefgH"));
  EXPECT_FALSE(IsWellFormedClientId("0123456789abcdefg "));
  // The explicit length keeps the final NUL: 17 good characters and a zero byte make 18. A check
  // that stopped at the NUL would count 17.
  EXPECT_FALSE(IsWellFormedClientId(std::string("0123456789abcdefg\0", 18)));
  EXPECT_TRUE(IsWellFormedClientToken(kFakeClientToken));
  EXPECT_FALSE(IsWellFormedClientToken(std::string(39, 'a')));
  // 39 letters and one byte outside ASCII make 40 bytes. That byte is negative where char is
  // signed, which careless character tests handle badly.
  EXPECT_FALSE(IsWellFormedClientToken(std::string(39, 'a') + "\xc3"));
  EXPECT_FALSE(IsWellFormedClientToken(""));
}

// Short strings usually live inside the string object and long ones on the heap, so both kinds of
// storage are tried.
TEST(SdkWipeSecret, EmptiesShortAndLongValues) {
  std::string shortOne = "abc";
  std::string longOne(200, 'x');
  WipeSecret(shortOne);
  WipeSecret(longOne);
  EXPECT_TRUE(shortOne.empty());
  EXPECT_TRUE(longOne.empty());
}

// --- Awaitable results ------------------------------------------------------

namespace {

// Lives in the test body and must outlive the coroutine, which writes to it through a plain
// pointer.
struct Probe {
  int resumed = 0;
  // Read together with resumed: gone with resumed at 0 means that the wait was dropped, not that
  // it finished.
  bool frameGone = false;
  std::thread::id resumedOn;
  std::optional<AccountQuery> query;
};

// Marks the probe when the coroutine frame holding it is destroyed.
struct FrameWatch {
  Probe* probe;
  // Runs when the coroutine finishes and also when it is destroyed while suspended.
  ~FrameWatch() { probe->frameGone = true; }
};

// Callers discard the returned Task, so the frame has to be freed without their help, whether or
// not an answer comes.
Task AskAccount(Probe* probe) {
  // Constructed before the wait, so destroying the suspended frame runs its destructor.
  FrameWatch watch{probe};
  AccountQuery q = co_await LoginService::Get().CurrentAccount();
  probe->resumed += 1;
  probe->resumedOn = std::this_thread::get_id();
  probe->query = std::move(q);
}

// Answers from a thread of its own, as a networked SDK would.
class ThreadedProvider final : public Provider {
 public:
  // Destroying a std::thread that is still joinable ends the program, so the threads are joined
  // first.
  ~ThreadedProvider() override { Join(); }
  void Join() {
    for (auto& t : threads) t.join();
    // Clearing lets Join be called again, as by a test and then the destructor; joining the same
    // thread twice would throw.
    threads.clear();
  }
  std::string Name() const override { return "threaded"; }
  bool Initialise(const StartupSettings&, const std::vector<ModuleSettings>&, std::string*) override { return true; }
  void CurrentAccount(std::function<void(AccountQuery)> done) override {
    // The callback moves into the thread and is called there, so getting back to the main thread
    // is the SDK's work.
    threads.emplace_back([done = std::move(done)] {
      AccountQuery q;
      q.account = Account{};
      q.account->openId = "from-a-thread";
      done(q);
    });
  }
  void Login(const std::vector<std::string>&, std::function<void(LoginResult)>) override {}
  void Logout() override {}
  void StartCompliance(const std::string&, std::function<void(int, std::string)>) override {}
  void LoadRewardedAd() override {}
  bool ShowRewardedAd(std::function<void()>) override { return false; }
  std::vector<std::thread> threads;
};

}  // namespace

using SdkAsync = sdktest::SdkTest;

TEST_F(SdkAsync, ResumesInALaterFrameNotInsideTheCall) {
  auto provider = std::make_shared<ScriptedProvider>();
  provider->script.account = Account{};
  provider->script.account->unionId = "u1";
  UseProvider(provider);
  ASSERT_TRUE(InitialiseOffline());
  Probe probe;
  AskAccount(&probe);
  EXPECT_EQ(probe.resumed, 0) << "the provider answered at once, the coroutine must still wait";
  Frames(1);
  EXPECT_EQ(probe.resumed, 1);
  EXPECT_TRUE(probe.frameGone);
  ASSERT_TRUE(probe.query && probe.query->account);
  EXPECT_EQ(probe.query->account->unionId, "u1");
  EXPECT_EQ(probe.resumedOn, std::this_thread::get_id());
}

TEST_F(SdkAsync, AnswerFromAnotherThreadResumesOnTheMainThread) {
  auto provider = std::make_shared<ThreadedProvider>();
  UseProvider(provider);
  ASSERT_TRUE(InitialiseOffline());
  Probe probe;
  AskAccount(&probe);
  // Makes sure the answer has been given before the frame runs, so the result does not depend on
  // thread timing.
  provider->Join();
  // The answer is in, yet the coroutine has not resumed on the thread that gave it.
  EXPECT_EQ(probe.resumed, 0);
  Frames(1);
  ASSERT_EQ(probe.resumed, 1);
  EXPECT_EQ(probe.resumedOn, std::this_thread::get_id());
  EXPECT_EQ(probe.query->account->openId, "from-a-thread");
}

// Waiting without initialising still ends, with an empty account and no failure, so callers need
// no special case.
TEST_F(SdkAsync, NotInitialisedMeansNobodySignedIn) {
  Probe probe;
  AskAccount(&probe);
  Frames(1);
  ASSERT_EQ(probe.resumed, 1);
  EXPECT_FALSE(probe.query->Failed());
  EXPECT_FALSE(probe.query->account.has_value());
}

TEST_F(SdkAsync, ResetWhileWaitingDropsTheResultAndFreesTheWait) {
  UseProvider(std::make_shared<ScriptedProvider>());
  ASSERT_TRUE(InitialiseOffline());
  Probe probe;
  AskAccount(&probe);
  // The answer waits for the next frame at this point; the reset must discard it and destroy the
  // suspended coroutine.
  ResetForTests();
  Frames(2);
  EXPECT_EQ(probe.resumed, 0);
  EXPECT_TRUE(probe.frameGone);
}

TEST_F(SdkAsync, EngineGoingAwayFreesTheWait) {
  Probe probe;
  AskAccount(&probe);
  // Stopped before a frame could deliver the answer, so the wait must be freed here without
  // resuming.
  StopEngine();
  EXPECT_EQ(probe.resumed, 0);
  EXPECT_TRUE(probe.frameGone);
  StartEngine();
}

// With no loop to deliver an answer, the coroutine is destroyed before AskAccount returns, as no
// frame runs before the checks.
TEST_F(SdkAsync, WithoutAnEngineTheWaitEndsAtOnce) {
  StopEngine();
  Probe probe;
  AskAccount(&probe);
  EXPECT_EQ(probe.resumed, 0);
  EXPECT_TRUE(probe.frameGone);
  StartEngine();
}
