// LoginScene over a scripted platform: the start-up order, the login and
// compliance routines with their log lines, the listener's eight lines, the
// registration check, hiding the overlay, and the redacted account text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/top/Engine.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringTable.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/sdk/ComplianceService.h"
#include "engine/sdk/OfflineProvider.h"
#include "engine/sdk/ScriptedProvider.h"
#include "game/LoginScene/AccountRedaction.h"
#include "game/LoginScene/LoginOverlay.h"
#include "game/LoginScene/LoginScene.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// The scene tests compare these texts whole, so a change of a single character in a logged line,
// punctuation included, fails them.
constexpr const char* kSignedIn = "当前已登录，可以进入游戏！";
constexpr const char* kNotSignedIn = "当前未登录，接下来开始登录。。。";
constexpr const char* kCancelled = "登录取消。。。";
constexpr const char* kFailed = "登录失败。。。";
constexpr const char* kSucceeded = "登录成功，当前账户的信息：";
constexpr const char* kCode500 = "500玩家未受到限制，正常进入游戏";

const char* const kSceneLines[] = {kSignedIn, kNotSignedIn, kCancelled, kFailed, kSucceeded};

// The avatar is left unset and logs as an empty string. Both tokens are long and distinctive, so a
// plain substring search is enough to show that one of them was printed. Compliance is started
// with the unionId, hence the "union-42" expected in complianceStarts.
Account SomeAccount() {
  Account a;
  a.openId = "open-42";
  a.unionId = "union-42";
  a.name = "Player";
  a.accessToken = "AccessTokenValue0123456789AccessTokenXYZ";
  a.refreshToken = "RefreshTokenValue0123456789RefreshTokenZ";
  a.scopes = {"public_profile"};
  return a;
}

// Gives each test its own data directory and a ScriptedProvider, but no engine: a test adjusts
// provider->script first and calls Boot afterwards, because the scene asks for its answers once
// frames run.
class LoginSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so it is emptied here; otherwise the exact
    // comparisons with Log::Lines() would see lines of earlier tests.
    Log::SetConsole(false);
    Log::ClearMemory();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep parallel runs out of each other's directory.
    dataDir = std::filesystem::temp_directory_path() /
              ("brindle-login-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Paths::SetDataDir(dataDir);
    // The overlay's controls show the English string table.
    engine::strings::Reset();
    std::string error;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing table is reported
    // here and not as a wrong button label later.
    ASSERT_TRUE(engine::strings::Load(std::filesystem::path(BRINDLE_ASSETS_DIR) / "strings", &error)) << error;
    ResetForTests();
    ResetLoginOverlayForTests();
    // No registration data, as in a developer build.
    LoginScene::SetRegistrationSource([](StartupSettings& s) {
      // An empty id and token still let the SDK initialise, as the first test shows; a malformed
      // token does not.
      s.clientId.clear();
      s.clientToken.clear();
    });
    // The fixture keeps its own share of the provider, so a test can change the script and read
    // the counters after UseProvider.
    provider = std::make_shared<ScriptedProvider>();
    provider->script.accountAfterLogin = SomeAccount();
    UseProvider(provider);
  }
  void TearDown() override {
    ResetForTests();
    eng.reset();
    // Some tests install a source that captures their locals by reference. It is dropped here
    // because those locals are gone once the test body returns.
    LoginScene::SetRegistrationSource(nullptr);
    Paths::Reset();
    std::error_code ec;
    // The error_code overload does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(dataDir, ec);
  }

  /// A live scene holding the overlay; frames are run by the test.
  void Boot() {
    // Loading the scene does not run Start; that happens in the first frame. Tests that boot
    // repeatedly reset eng beforehand, since this assignment builds the new Engine before it
    // destroys the old one.
    eng = std::make_unique<Engine>();
    eng->RegisterScene(0, "Game", [](engine::Scene& s) { AddLoginOverlay(s); });
    eng->LoadSceneNow(0);
  }
  void Frames(int n) { eng->RunFrames(n); }
  // Needs a booted scene: front() on an empty result is undefined.
  LoginScene* Login() { return eng->ActiveScene().FindObjectsOfType<LoginScene>(true).front(); }
  // Finds the overlay even when it is hidden, which the plain Find does not do for its buttons.
  GameObject* OverlayObject() { return eng->ActiveScene().FindIncludingInactive("LoginScene"); }

  /// The scene's own lines (and compliance lines), in order.
  static std::vector<std::string> SceneLines() {
    std::vector<std::string> out;
    for (const std::string& line : Log::Lines()) {
      // rfind with position 0 tests the prefix alone, so a line with "SDK" further in is kept.
      if (line.rfind("SDK", 0) == 0) continue;  // the platform's own notices
      out.push_back(line);
    }
    return out;
  }

  std::filesystem::path dataDir;
  std::shared_ptr<ScriptedProvider> provider;
  // Null until Boot, so the helpers above that use it must come after it.
  std::unique_ptr<Engine> eng;
};

}  // namespace

TEST_F(LoginSceneTest, StartInitialisesRegistersTheListenerAndLogsIn) {
  Boot();
  // Checked between Boot and the first frame to pin down that initialising belongs to Start and
  // not to loading the scene.
  EXPECT_FALSE(IsInitialised());
  Frames(1);
  EXPECT_TRUE(IsInitialised());
  EXPECT_EQ(provider->initialiseCount, 1);
  ASSERT_TRUE(provider->complianceSettings.has_value());
  EXPECT_TRUE(provider->complianceSettings->showSwitchAccount);
  EXPECT_TRUE(provider->complianceSettings->useAgeRange);
  EXPECT_EQ(ComplianceService::Get().ListenerCount(), 1u);
  // One frame is enough for the query: Start itself sets the login routine going.
  EXPECT_EQ(provider->accountQueries, 1) << "toLogin asked for the current account";
}

TEST_F(LoginSceneTest, StartupSettingsAreMainlandChinaInSimplifiedChineseWithLogging) {
  StartupSettings s = LoginScene::BuildStartupSettings();
  EXPECT_EQ(s.region, Region::MainlandChina);
  EXPECT_EQ(s.language, Language::SimplifiedChinese);
  EXPECT_TRUE(s.enableLog);
  auto modules = LoginScene::BuildModuleSettings();
  // Fatal because modules[0] is read next; std::get would then throw if the module held another
  // type of settings.
  ASSERT_EQ(modules.size(), 1u);
  const auto& c = std::get<ComplianceSettings>(modules[0]);
  EXPECT_TRUE(c.showSwitchAccount);
  EXPECT_TRUE(c.useAgeRange);
}

TEST_F(LoginSceneTest, AlreadySignedInLogsOneLineAndStartsComplianceWithoutAPrompt) {
  // Set before Boot so that the first account query already finds somebody signed in.
  provider->script.account = SomeAccount();
  Boot();
  Frames(10);
  EXPECT_EQ(SceneLines(), (std::vector<std::string>{kSignedIn, kCode500}));
  EXPECT_EQ(provider->loginPrompts, 0);
  // The check is started once, and with the unionId, not the openId.
  EXPECT_EQ(provider->complianceStarts, std::vector<std::string>{"union-42"});
}

TEST_F(LoginSceneTest, FreshSuccessfulLoginLogsTheAccountAndStartsNoCompliance) {
  Boot();
  Frames(10);
  const auto lines = SceneLines();
  // Fatal, since the three lines are indexed below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kNotSignedIn);
  EXPECT_EQ(lines[1], kSucceeded);
  // Comparing the whole text fixes the order of the members too, and shows that both tokens were
  // taken out while the empty avatar stayed.
  EXPECT_EQ(lines[2], R"({"openId":"open-42","unionId":"union-42","name":"Player","avatar":"","scopes":["public_profile"]})");
  EXPECT_EQ(provider->loginPrompts, 1);
  EXPECT_EQ(provider->lastScopes, std::vector<std::string>{"public_profile"});
  // A fresh login ends with the account line. Compliance begins on the branch that finds an
  // account already signed in, which the second half of this test takes.
  EXPECT_TRUE(provider->complianceStarts.empty());
  // The next toLogin finds the account and starts the check.
  Login()->toLogin();
  Frames(10);
  // The first toLogin logged the "not signed in" line, so this single match comes from the second
  // call.
  EXPECT_EQ(Log::Count(kSignedIn), 1u);
  EXPECT_EQ(provider->complianceStarts, std::vector<std::string>{"union-42"});
  EXPECT_EQ(Log::Count(kCode500), 1u);
}

TEST_F(LoginSceneTest, CancelledAndFailedLoginsLogTheirLine) {
  struct Case {
    LoginStatus answer;
    const char* line;
  };
  for (const Case& c : {Case{LoginStatus::Cancelled, kCancelled}, Case{LoginStatus::Failed, kFailed}}) {
    SCOPED_TRACE(c.line);
    // The old engine goes before the log is cleared, so nothing its scene does can end up among
    // the lines of the next case.
    eng.reset();
    Log::ClearMemory();
    ResetForTests();
    // A new provider also brings the counters and complianceStarts back to their initial state.
    provider = std::make_shared<ScriptedProvider>();
    provider->script.loginAnswer = c.answer;
    UseProvider(provider);
    Boot();
    Frames(10);
    EXPECT_EQ(SceneLines(), (std::vector<std::string>{kNotSignedIn, c.line}));
    EXPECT_TRUE(provider->complianceStarts.empty());
  }
}

// A failed query is neither "signed in" nor "not signed in": the routine stops without a scene
// line and without a prompt result. startAnti meets the same error and starts no check.
TEST_F(LoginSceneTest, AccountQueryErrorEndsTheRoutineSilently) {
  provider->script.queryError = "network down";
  Boot();
  Frames(10);
  EXPECT_TRUE(SceneLines().empty());
  Login()->startAnti();
  Frames(5);
  EXPECT_TRUE(provider->complianceStarts.empty());
}

TEST_F(LoginSceneTest, ListenerLogsTheEightCodesByteForByte) {
  const std::vector<std::pair<int, std::string>> expected = {
      {500, "500玩家未受到限制，正常进入游戏"},
      {1000, "1000退出防沉迷认证及检查，当开发者调用 Exit 接口时或用户认证信息无效时触发，游戏应返回到登录页"},
      {1001, "1001用户点击切换账号，游戏应返回到登录页"},
      {1030, "1030用户当前时间无法进行游戏，此时用户只能退出游戏或切换账号"},
      {1050, "1050用户无可玩时长，此时用户只能退出游戏或切换账号"},
      {1100, "1100当前用户因触发应用设置的年龄限制无法进入游戏"},
      {1200, "1200数据请求失败，游戏需检查当前设置的应用信息是否正确及判断当前网络连接是否正常"},
      {9002, "9002实名过程中点击了关闭实名窗，游戏可重新开始防沉迷认证"},
  };
  for (const auto& [code, line] : expected) {
    // Cleared for each code so that the comparison below proves one line and no more. The text
    // passed in differs from the expected one, which shows that the service's wording is not
    // logged.
    Log::ClearMemory();
    LoginScene::OnComplianceResult(code, "the service's own text");
    EXPECT_EQ(Log::Lines(), std::vector<std::string>{line}) << code;
  }
  // Neighbours of real codes such as 501, 999, 1002 and 9001, a negated 500 and the largest int:
  // codes must match exactly, not by range or magnitude.
  for (int other : {1, 0, -500, 501, 999, 1002, 9001, 2147483647}) {
    Log::ClearMemory();
    LoginScene::OnComplianceResult(other, "ignored");
    EXPECT_TRUE(Log::Lines().empty()) << other;
  }
}

TEST_F(LoginSceneTest, ComplianceResultThroughTheServiceReachesTheLog) {
  provider->script.account = SomeAccount();
  for (int code : {1050, 1}) {
    SCOPED_TRACE(code);
    eng.reset();
    Log::ClearMemory();
    // The same provider serves both rounds; just the code changes. 1050 has a line of its own,
    // while 1 has none and leaves the signed-in line alone.
    provider->script.complianceCode = code;
    UseProvider(provider);
    // Each boot registers the listener again, so the service is reset first to keep a result from
    // being logged twice.
    ComplianceService::Get().Reset();
    Boot();
    Frames(10);
    if (code == 1050) {
      EXPECT_EQ(SceneLines(), (std::vector<std::string>{kSignedIn, "1050用户无可玩时长，此时用户只能退出游戏或切换账号"}));
    } else {
      EXPECT_EQ(SceneLines(), std::vector<std::string>{kSignedIn});
    }
  }
}

TEST_F(LoginSceneTest, MalformedClientTokenLeavesTheSdkUninitialisedAndTheGamePlaying) {
  const std::string badToken = "ThisTokenIsSecretAndMalformed-0123456789";
  // The identifier is well formed, so that the notice can be checked for blaming the token alone.
  LoginScene::SetRegistrationSource([&](StartupSettings& s) {
    s.clientId = "abcdefghij01234567";
    s.clientToken = badToken;
  });
  // Opened before Boot, because the notice about the SDK is written while Start runs.
  ASSERT_TRUE(Log::OpenFile(dataDir / "brindle.log"));
  ::testing::internal::CaptureStderr();
  Log::SetConsole(true);
  Boot();
  Frames(10);
  // Console output is switched off before the captured text is collected, and the file is closed
  // before it is read, so the checks do not depend on when the log flushes.
  Log::SetConsole(false);
  const std::string console = ::testing::internal::GetCapturedStderr();
  Log::CloseFile();

  EXPECT_FALSE(IsInitialised());
  // The registration is refused before the provider is asked to initialise.
  EXPECT_EQ(provider->initialiseCount, 0);
  size_t startLines = 0;
  for (const std::string& line : Log::Lines()) {
    if (line.find("SDK not initialised") != std::string::npos) {
      ++startLines;
      EXPECT_NE(line.find("client token"), std::string::npos) << line;
      EXPECT_EQ(line.find("client identifier"), std::string::npos) << "the identifier is fine: " << line;
    }
  }
  EXPECT_EQ(startLines, 1u);
  // Without an initialised SDK the login routine still runs to its end: no account is found and
  // the login answers as failed.
  EXPECT_EQ(SceneLines(), (std::vector<std::string>{kNotSignedIn, kFailed}));
  // The token is in no sink: memory, console, file.
  EXPECT_FALSE(Log::Contains(badToken));
  EXPECT_EQ(console.find(badToken), std::string::npos);
  const auto file = ReadFile(dataDir / "brindle.log");
  ASSERT_TRUE(file.has_value());
  // Without this line, the search for the token would also pass on an empty file.
  EXPECT_NE(file->find("SDK not initialised"), std::string::npos);
  EXPECT_EQ(file->find(badToken), std::string::npos);
  // The game goes on.
  const long long before = Time::FrameCount();
  Frames(30);
  EXPECT_EQ(Time::FrameCount(), before + 30);
}

// Each row hides the overlay at another stage. With framesFirst at 0, TiaoZHuan runs before Start
// has; with 1, the login routine is still waiting.
TEST_F(LoginSceneTest, TiaoZHuanHidesTheOverlayWhateverTheState) {
  struct Case {
    const char* label;
    bool signedIn;
    bool badRegistration;
    int framesFirst;
  };
  const Case cases[] = {
      {"before the first frame", false, false, 0},
      {"signed out, routine waiting", false, false, 1},
      {"signed in, settled", true, false, 10},
      {"SDK not initialised", false, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    eng.reset();
    ResetForTests();
    provider = std::make_shared<ScriptedProvider>();
    if (c.signedIn) provider->script.account = SomeAccount();
    UseProvider(provider);
    LoginScene::SetRegistrationSource([&](StartupSettings& s) {
      s.clientId = c.badRegistration ? "bad" : "";
      s.clientToken.clear();
    });
    Boot();
    Frames(c.framesFirst);
    // The pointer stays usable after the call, since the overlay is deactivated and not destroyed.
    GameObject* overlay = OverlayObject();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->ActiveSelf());
    Login()->TiaoZHuan();
    EXPECT_FALSE(overlay->ActiveInHierarchy());
    EXPECT_EQ(eng->ActiveScene().Name(), "Game") << "no scene is loaded";
    // Further frames, including a late Start in the first row, must not show the overlay again.
    Frames(2);
    EXPECT_FALSE(overlay->ActiveInHierarchy());
  }
}

// A player may tap play while the account query is pending. Tying the routines to the overlay's
// active state would then lose the compliance check.
TEST_F(LoginSceneTest, RoutinesGoOnAfterTheOverlayIsHidden) {
  provider->script.account = SomeAccount();
  Boot();
  Frames(1);  // Start ran, the routine waits for the account
  Login()->TiaoZHuan();
  Frames(10);
  EXPECT_EQ(SceneLines(), (std::vector<std::string>{kSignedIn, kCode500}));
}

TEST_F(LoginSceneTest, LoginOutSignsOutAndTheNextLoginPrompts) {
  provider->script.account = SomeAccount();
  Boot();
  Frames(10);
  Login()->loginOut();
  EXPECT_EQ(provider->logouts, 1);
  Log::ClearMemory();
  Login()->toLogin();
  Frames(10);
  EXPECT_EQ(SceneLines().front(), kNotSignedIn);
  // The first login found an account and did not prompt, so this one prompt belongs to the login
  // after loginOut.
  EXPECT_EQ(provider->loginPrompts, 1);
}

TEST_F(LoginSceneTest, StartAntiWithNobodySignedInDoesNothing) {
  // A cancelled login leaves nobody signed in, which is the state startAnti is called in.
  provider->script.loginAnswer = LoginStatus::Cancelled;
  Boot();
  Frames(10);
  Login()->startAnti();
  Frames(10);
  EXPECT_TRUE(provider->complianceStarts.empty());
  EXPECT_EQ(Log::Count(kCode500), 0u);
}

TEST_F(LoginSceneTest, LoggedAccountHoldsNoTokenMember) {
  Account a = SomeAccount();
  Boot();
  Frames(10);
  // Looks at Log::Lines() and not SceneLines(), so the platform's own notices are covered too.
  // Searching for "Token" also catches the member names.
  for (const std::string& line : Log::Lines()) {
    EXPECT_EQ(line.find(a.accessToken), std::string::npos) << line;
    EXPECT_EQ(line.find(a.refreshToken), std::string::npos) << line;
    EXPECT_EQ(line.find("Token"), std::string::npos) << line;
  }
  // Proves that the account was logged at all; otherwise the loop above could pass on an empty
  // log.
  EXPECT_TRUE(Log::Contains(R"("unionId":"union-42")"));
}

TEST_F(LoginSceneTest, OverlayIsTakenForTheFirstSceneOnly) {
  EXPECT_TRUE(TakeFirstSceneLoginOverlay());
  EXPECT_FALSE(TakeFirstSceneLoginOverlay());
  EXPECT_FALSE(TakeFirstSceneLoginOverlay());
}

TEST_F(LoginSceneTest, OverlayControlsAreBoundToTheFourOperations) {
  provider->script.account = SomeAccount();
  Boot();
  Frames(10);
  GameObject* overlay = OverlayObject();
  ASSERT_NE(overlay, nullptr);
  EXPECT_NE(overlay->GetComponent<ui::Canvas>(), nullptr);
  // The buttons carry the names of the methods they call. A missing object gives null, which the
  // loop below turns into a fatal failure before any button is clicked.
  auto button = [&](const char* name) {
    GameObject* o = eng->ActiveScene().Find(name);
    return o ? o->GetComponent<ui::Button>() : nullptr;
  };
  for (const char* name : {"toLogin", "startAnti", "loginOut", "TiaoZHuan"}) {
    ASSERT_NE(button(name), nullptr) << name;
  }
  const int queries = provider->accountQueries;
  ASSERT_TRUE(button("toLogin")->Click());
  Frames(5);
  EXPECT_GT(provider->accountQueries, queries);
  // One line from Start and one from the click.
  EXPECT_EQ(Log::Count(kSignedIn), 2u);

  // Taken after the toLogin click, because that click found an account and started a check as
  // well.
  const size_t starts = provider->complianceStarts.size();
  ASSERT_TRUE(button("startAnti")->Click());
  Frames(5);
  EXPECT_EQ(provider->complianceStarts.size(), starts + 1);

  ASSERT_TRUE(button("loginOut")->Click());
  EXPECT_EQ(provider->logouts, 1);
}

TEST_F(LoginSceneTest, TappingPlayHidesTheOverlayAndTheSceneStays) {
  Boot();
  Frames(5);
  GameObject* play = eng->ActiveScene().Find("TiaoZHuan");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetComponentInChildren<ui::Text>()->text, "play");
  const ui::UiRect r = ui::ScreenRectOf(*play);
  const Vec2 centre = (r.min + r.max) * 0.5f;
  // Screen y grows upwards, so on a screen 1000 high the button's centre must lie above 900.
  EXPECT_GT(centre.y, Input::ScreenSize().y * 0.9f) << "the bar sits along the top edge";
  Input::QueueDown(centre);
  // Press and release are handled in separate frames, as in a real tap.
  Frames(1);
  Input::QueueUp(centre);
  Frames(2);
  EXPECT_FALSE(OverlayObject()->ActiveInHierarchy());
  // Find skips inactive objects, so null here means hidden, not destroyed.
  EXPECT_EQ(eng->ActiveScene().Find("TiaoZHuan"), nullptr);
  EXPECT_NE(ui::EventSystem::Current(), nullptr) << "the rest of the scene's buttons still work";
}

TEST_F(LoginSceneTest, OverlayLeavesTheMiddleOfTheScreenToTheGame) {
  Boot();
  Frames(2);
  const Vec2 screen = Input::ScreenSize();
  EXPECT_EQ(ui::RaycastUI(eng->ActiveScene(), screen * 0.5f), nullptr);
  // A point at a fifth of the height, near the bottom, must be free as well; a hit would mean the
  // overlay takes taps meant for the game.
  EXPECT_EQ(ui::RaycastUI(eng->ActiveScene(), Vec2(screen.x * 0.5f, screen.y * 0.2f)), nullptr);
}

// Two runs of the game against the offline provider, as two processes would.
TEST_F(LoginSceneTest, OfflineSecondRunFindsTheAccountAndReportsCode500) {
  UseOfflineProvider({});
  Boot();
  Frames(30);
  EXPECT_EQ(Log::Count(kSucceeded), 1u);
  EXPECT_EQ(Log::Count(kSignedIn), 0u);

  // Engine, log and SDK state are dropped as if the process had ended. The data directory stays,
  // and the account is found again through it.
  eng.reset();
  Log::ClearMemory();
  ResetForTests();
  OfflineSettings s;
  UseOfflineProvider(s);
  Boot();
  Frames(30);
  EXPECT_EQ(SceneLines(), (std::vector<std::string>{kSignedIn, kCode500}));
  for (const std::string& line : Log::Lines()) {
    EXPECT_EQ(line.find("accessToken"), std::string::npos) << line;
  }
}

// --- Redaction --------------------------------------------------------------

TEST(AccountRedaction, RemovesTokenLikeMembersAtAnyDepth) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Names are matched by word across camel case, underscores and hyphens, so "monkeyName" stays
  // although it contains "key", while glued forms such as "accesstoken" and "APIKEY" go. A removed
  // member takes its whole value along, and an object left without members stays as {}, so
  // {"password":"p"} still holds its place in the list.
  const Case cases[] = {
      {R"({"openId":"o","accessToken":"x","refreshToken":"y","tokenType":"bearer"})", R"({"openId":"o"})"},
      {R"({"unionId":"u","access_token":"x","mac_key":"k","kid":"1","macAlgorithm":"h"})", R"({"unionId":"u"})"},
      {R"({"name":"n","token":{"value":"x"},"nested":{"apiKey":"k","clientSecret":"s","keep":1}})",
       R"({"name":"n","nested":{"keep":1}})"},
      {R"({"list":[{"sessionId":"s","avatar":"a"},{"password":"p"}]})", R"({"list":[{"avatar":"a"},{}]})"},
      {R"({"X-Auth":"a","Authorization":"b","cookie":"c","signature":"d","credentials":[1]})", "{}"},
      {R"({"accesstoken":"glued","APIKEY":"k","monkeyName":"kept"})", R"({"monkeyName":"kept"})"},
      {R"({"openId":"o","unionId":"u","name":"n","avatar":"","scopes":["public_profile"]})",
       R"({"openId":"o","unionId":"u","name":"n","avatar":"","scopes":["public_profile"]})"},
      {R"([{"accessToken":"x"}])", "[{}]"},
      {"null", "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Brindle::RedactAccountJson(c.in), c.out) << c.in;
  }
}

TEST(AccountRedaction, TextThatIsNotJsonLogsAsEmpty) {
  // The last text is cut off before its closing brace. Logging unparsable input as it came would
  // print the token, so the answer is a bare {}.
  for (const char* bad : {"", "{", "accessToken=abc", R"({"accessToken":"x")"}) {
    EXPECT_EQ(Brindle::RedactAccountJson(bad), "{}") << bad;
  }
}

TEST(AccountRedaction, SecretNamesByWord) {
  for (const char* secret : {"accessToken", "AccessToken", "refresh_token", "macKey", "mac", "kid", "secret",
                             "client-secret", "idToken", "sessionKey", "pwd"}) {
    EXPECT_TRUE(Brindle::IsSecretMemberName(secret)) << secret;
  }
  // "monkey", "keyboardLayout" and "kidney" contain "key" or "kid" as part of a longer word, which
  // must not count.
  for (const char* open : {"openId", "unionId", "name", "avatar", "scopes", "monkey", "keyboardLayout", "kidney"}) {
    EXPECT_FALSE(Brindle::IsSecretMemberName(open)) << open;
  }
}
