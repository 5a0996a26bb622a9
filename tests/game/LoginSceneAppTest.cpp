// The login overlay in the built game, headless against the offline provider:
// a second run finds the account signed in and reports compliance code 500;
// the chosen code and login answers reach the log; no token is ever printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "support/BinaryRun.h"

namespace {

class LoginSceneApp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("brindle-login-app-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /// Runs the game headless for two seconds with `extra` flags; returns its
  /// console output (the log lines go to stderr).
  std::string Run(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--seconds", "2", "--data-dir", (dir / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const testsupport::RunResult r = testsupport::RunBrindle(args, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.err;
  }

  std::filesystem::path dir;
};

size_t Find(const std::string& text, const char* what) { return text.find(what); }

}  // namespace

TEST_F(LoginSceneApp, SecondRunIsSignedInAndReportsCode500) {
  const std::string first = Run();
  EXPECT_NE(Find(first, "当前未登录，接下来开始登录。。。"), std::string::npos) << first;
  EXPECT_NE(Find(first, "登录成功，当前账户的信息："), std::string::npos) << first;
  EXPECT_EQ(Find(first, "500玩家未受到限制"), std::string::npos) << "no compliance on a fresh login";

  const std::string second = Run();
  const size_t signedIn = Find(second, "\n当前已登录，可以进入游戏！\n");
  const size_t code = Find(second, "\n500玩家未受到限制，正常进入游戏\n");
  ASSERT_NE(signedIn, std::string::npos) << second;
  ASSERT_NE(code, std::string::npos) << second;
  EXPECT_LT(signedIn, code);
  EXPECT_EQ(Find(second, "当前未登录"), std::string::npos);

  const std::string log = engine::ReadFile(dir / "data" / "brindle.log").value_or("");
  for (const std::string* text : {&first, &second, &log}) {
    EXPECT_EQ(text->find("accessToken"), std::string::npos);
    EXPECT_EQ(text->find("refreshToken"), std::string::npos);
  }
}

TEST_F(LoginSceneApp, ChosenComplianceCodeIsLogged) {
  Run();
  const std::string out = Run({"--compliance-code", "1050"});
  EXPECT_NE(Find(out, "\n1050用户无可玩时长，此时用户只能退出游戏或切换账号\n"), std::string::npos) << out;
}

TEST_F(LoginSceneApp, CancelledAndFailedLoginsAreLogged) {
  EXPECT_NE(Find(Run({"--login", "cancel"}), "\n登录取消。。。\n"), std::string::npos);
  EXPECT_NE(Find(Run({"--login", "fail"}), "\n登录失败。。。\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "OfflineAccount.json"));
}
