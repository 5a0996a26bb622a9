/*
 * Initialises the SDK, registers for age check results and runs the login and compliance routines.
 * Start does this in order and ends by calling toLogin(). The login routine looks for a signed-in
 * account first: if there is one it goes on to the compliance routine, otherwise it asks the
 * service to log in and logs the redacted account. Results of the age check come back separately,
 * through the static listener.
 */
#include "game/LoginScene/LoginScene.h"

#include "game/LoginScene/AccountRedaction.h"
#include "game/LoginScene/LoginNotice.h"
#include "game/LoginScene/LoginTexts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sdk/ComplianceService.h"
#include "engine/sdk/LoginService.h"
#include "engine/sdk/Task.h"

#if __has_include("BrindleBuildSettings.h")
#include "BrindleBuildSettings.h"
#endif
#ifndef BRINDLE_CLIENT_ID
// The settings header is optional, and these fallbacks keep FromBuildSettings compiling when it is
// absent or leaves a macro undefined.
#define BRINDLE_CLIENT_ID ""
#endif
#ifndef BRINDLE_CLIENT_TOKEN
#define BRINDLE_CLIENT_TOKEN ""
#endif

using engine::Log;
using engine::sdk::AccountQuery;
using engine::sdk::LoginResult;
using engine::sdk::LoginService;
using engine::sdk::LoginStatus;

namespace {

// Created on first use and empty until SetRegistrationSource fills it; BuildStartupSettings takes
// an empty source to mean the build settings.
LoginScene::RegistrationSource& Source() {
  static LoginScene::RegistrationSource source;
  return source;
}

void FromBuildSettings(engine::sdk::StartupSettings& s) {
  s.clientId = BRINDLE_CLIENT_ID;
  s.clientToken = BRINDLE_CLIENT_TOKEN;
}

// The routines are free functions, not members: they outlive the component.
engine::sdk::Task ComplianceRoutine() {
  // A failed query ends the routine with no notice, while a query that succeeds without an account
  // tells the player to sign in. The account is needed for its unionId, which identifies the
  // player to the compliance service.
  AccountQuery q = co_await LoginService::Get().CurrentAccount();
  if (q.Failed()) co_return;
  if (!q.account) {
    LoginNotice::Show(LoginTexts::kAgeCheckNeedsSignIn);
    co_return;
  }
  LoginNotice::Show(LoginTexts::kAgeCheckStarted);
  engine::sdk::ComplianceService::Get().Start(q.account->unionId);
}

engine::sdk::Task LoginRoutine() {
  AccountQuery q = co_await LoginService::Get().CurrentAccount();
  if (q.Failed()) co_return;
  if (q.account) {
    Log::Info("当前已登录，可以进入游戏！");
    LoginNotice::Show(LoginTexts::kAlreadySignedIn);
    // Started without co_await, so it runs as a routine of its own and queries the account again
    // for itself.
    ComplianceRoutine();
    co_return;
  }
  Log::Info("当前未登录，接下来开始登录。。。");
  LoginNotice::Show(LoginTexts::kSigningIn);
  std::vector<std::string> scopes{"public_profile"};
  LoginResult r = co_await LoginService::Get().Login(std::move(scopes));
  if (r.status == LoginStatus::Cancelled) {
    Log::Info("登录取消。。。");
    LoginNotice::Show(LoginTexts::kSignInCancelled);
    co_return;
  }
  if (r.status == LoginStatus::Failed) {
    Log::Info("登录失败。。。");
    LoginNotice::Show(LoginTexts::kSignInFailed);
    co_return;
  }
  // The login result is read only for its status; the account comes from a new query. That query
  // can succeed and still hold no account, in which case the log line is "null".
  AccountQuery after = co_await LoginService::Get().CurrentAccount();
  if (after.Failed()) co_return;
  Log::Info("登录成功，当前账户的信息：");
  LoginNotice::Show(LoginTexts::kSignedIn);
  // The account's text carries its tokens; only the identity reaches the log.
  Log::Info(after.account ? Brindle::RedactAccountJson(LoginService::Get().AccountToJson(*after.account))
                          : std::string("null"));
}

}  // namespace

void LoginScene::SetRegistrationSource(RegistrationSource source) { Source() = std::move(source); }

// The registration source runs first and the fixed values are written after it, so a source cannot
// change logging, region or language.
engine::sdk::StartupSettings LoginScene::BuildStartupSettings() {
  engine::sdk::StartupSettings s;
  if (Source()) {
    Source()(s);
  } else {
    FromBuildSettings(s);
  }
  s.enableLog = true;
  s.region = engine::sdk::Region::MainlandChina;
  s.language = engine::sdk::Language::SimplifiedChinese;
  return s;
}

std::vector<engine::sdk::ModuleSettings> LoginScene::BuildModuleSettings() {
  engine::sdk::ComplianceSettings compliance;
  compliance.showSwitchAccount = true;
  compliance.useAgeRange = true;
  return {compliance};
}

void LoginScene::Start() {
  engine::sdk::StartupSettings settings = BuildStartupSettings();
  std::vector<engine::sdk::ModuleSettings> modules = BuildModuleSettings();
  engine::sdk::Initialise(settings, modules);
  // The registration data is needed only by Initialise.
  engine::sdk::WipeSecret(settings.clientId);
  engine::sdk::WipeSecret(settings.clientToken);
  // Registered after Initialise and before toLogin(), because the login routine may start an age
  // check whose result arrives here. The listener is static, so it does not depend on this
  // component staying alive.
  engine::sdk::ComplianceService::Get().RegisterListener(&LoginScene::OnComplianceResult);
  toLogin();
}

void LoginScene::toLogin() { LoginRoutine(); }

void LoginScene::startAnti() { ComplianceRoutine(); }

void LoginScene::loginOut() {
  LoginService::Get().Logout();
  LoginNotice::Show(LoginTexts::kSignedOut);
}

// The notice sits below this object in the overlay, so later outcomes are still logged but
// LoginNotice::Show() no longer displays them.
void LoginScene::TiaoZHuan() { Owner().SetActive(false); }

// These codes must match those in LoginTexts::ForComplianceCode. A code missing here is dropped by
// the listener before its notice is looked up, and one missing there would be logged with an empty
// key, which shows nothing.
std::string_view LoginScene::ComplianceText(int code) {
  switch (code) {
    case 500: return "玩家未受到限制，正常进入游戏";
    case 1000: return "退出防沉迷认证及检查，当开发者调用 Exit 接口时或用户认证信息无效时触发，游戏应返回到登录页";
    case 1001: return "用户点击切换账号，游戏应返回到登录页";
    case 1030: return "用户当前时间无法进行游戏，此时用户只能退出游戏或切换账号";
    case 1050: return "用户无可玩时长，此时用户只能退出游戏或切换账号";
    case 1100: return "当前用户因触发应用设置的年龄限制无法进入游戏";
    case 1200: return "数据请求失败，游戏需检查当前设置的应用信息是否正确及判断当前网络连接是否正常";
    case 9002: return "实名过程中点击了关闭实名窗，游戏可重新开始防沉迷认证";
    default: return {};
  }
}

void LoginScene::OnComplianceResult(int code, const std::string& text) {
  (void)text;  // the service's own wording is not ours to log
  std::string_view line = ComplianceText(code);
  if (line.empty()) return;
  Log::Info(std::to_string(code) + std::string(line));
  LoginNotice::Show(LoginTexts::ForComplianceCode(code));
}
