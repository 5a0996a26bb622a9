#include "engine/sdk/OfflineProvider.h"

#include <cmath>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"

namespace engine::sdk {

namespace {

constexpr size_t kMaxAccountFileBytes = 64 * 1024;

// Session tokens and fresh identifiers come from the system's entropy, not
// from the game's seeded generator: they must not be predictable, and drawing
// them must not shift the game's random stream.
std::string RandomText(size_t length, std::string_view alphabet) {
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string out(length, '0');
  for (char& c : out) c = alphabet[pick(device)];
  return out;
}

constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::string_view kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

void MintTokens(Account& account) {
  account.accessToken = RandomText(40, kAlnum);
  account.refreshToken = RandomText(40, kAlnum);
  account.tokenType = "bearer";
}

// The file keeps who is signed in, never the session's tokens.
Json StoredForm(const Account& a) {
  Json j = Json::object();
  j["openId"] = a.openId;
  j["unionId"] = a.unionId;
  j["name"] = a.name;
  j["avatar"] = a.avatar;
  j["scopes"] = a.scopes;
  return j;
}

}  // namespace

OfflineProvider::OfflineProvider(OfflineSettings settings) : settings_(std::move(settings)) {
  if (!std::isfinite(settings_.adSeconds) || settings_.adSeconds < 0.0f) settings_.adSeconds = 0.0f;
}

OfflineProvider::~OfflineProvider() = default;

std::filesystem::path OfflineProvider::AccountPath() { return Paths::DataDir() / kAccountFileName; }

void OfflineProvider::Notice(const std::string& line) const {
  if (enableLog_) Log::Info("SDK (offline): " + line);
}

bool OfflineProvider::Initialise(const StartupSettings& settings, const std::vector<ModuleSettings>& modules,
                                 std::string* error) {
  (void)modules;
  (void)error;
  // Nothing of the registration data is kept: this provider never uses it.
  enableLog_ = settings.enableLog;
  loaded_ = false;
  account_.reset();
  return true;
}

void OfflineProvider::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  account_.reset();
  const std::filesystem::path path = AccountPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::string error;
  std::optional<std::string> text = ReadFile(path, kMaxAccountFileBytes, &error);
  std::optional<Json> json;
  if (text) json = ParseJson(*text, &error);
  std::optional<Account> account;
  if (json) account = AccountFromJson(*json, &error);
  if (account && (account->openId.empty() || account->unionId.empty())) {
    error = "the account has no openId or unionId";
    account.reset();
  }
  if (!account) {
    Log::Warning("SDK (offline): the account file " + path.string() + " is unreadable (" + error +
                 "); nobody is signed in. Sign in again to replace it.");
    return;
  }
  MintTokens(*account);
  account_ = std::move(account);
}

void OfflineProvider::CurrentAccount(std::function<void(AccountQuery)> done) {
  EnsureLoaded();
  AccountQuery q;
  q.account = account_;
  done(std::move(q));
}

void OfflineProvider::Login(const std::vector<std::string>& scopes, std::function<void(LoginResult)> done) {
  EnsureLoaded();
  if (account_) {
    Notice("already signed in");
    done(LoginResult{LoginStatus::Success, {}});
    return;
  }
  // A second login while the prompt is up replaces the first: that one is cancelled.
  if (pendingLogin_) FinishLogin(LoginResult{LoginStatus::Cancelled, {}});
  pendingLogin_ = std::move(done);
  pendingScopes_ = scopes;
  if (!settings_.headless && ShowPromptInScene()) return;

  if (settings_.login == "success") {
    AnswerPrompt(true);
  } else if (settings_.login == "cancel") {
    AnswerPrompt(false);
  } else {
    if (settings_.login != "fail") {
      Log::Warning("SDK (offline): unknown login answer \"" + settings_.login +
                   "\" (use success, cancel or fail); the login fails");
    }
    FinishLogin(LoginResult{LoginStatus::Failed, "the offline login is set to fail"});
  }
}

void OfflineProvider::AnswerPrompt(bool signIn) {
  if (!pendingLogin_) return;
  if (prompt_) {
    Destroy(*prompt_);
    prompt_.Reset();
  }
  if (!signIn) {
    FinishLogin(LoginResult{LoginStatus::Cancelled, {}});
    return;
  }
  SignIn(pendingScopes_);
  FinishLogin(LoginResult{LoginStatus::Success, {}});
}

void OfflineProvider::FinishLogin(LoginResult result) {
  std::function<void(LoginResult)> done = std::exchange(pendingLogin_, nullptr);
  pendingScopes_.clear();
  if (done) done(std::move(result));
}

void OfflineProvider::SignIn(const std::vector<std::string>& scopes) {
  Account a;
  a.openId = "offline-" + RandomText(16, kHex);
  a.unionId = "union-" + RandomText(16, kHex);
  a.name = "Offline player";
  a.scopes = scopes;
  MintTokens(a);
  std::string error;
  if (!WriteFileAtomic(AccountPath(), DumpJson(StoredForm(a)) + "\n", true, &error)) {
    Log::Warning("SDK (offline): could not keep the account (" + error +
                 "); it stays signed in for this session only");
  }
  account_ = std::move(a);
  Notice("signed in");
}

void OfflineProvider::Logout() {
  EnsureLoaded();
  account_.reset();
  std::error_code ec;
  std::filesystem::remove(AccountPath(), ec);
  if (ec) {
    Log::Warning("SDK (offline): could not remove the account file (" + ec.message() +
                 "); it will be read again next time");
  }
  Notice("signed out");
}

void OfflineProvider::StartCompliance(const std::string& unionId, std::function<void(int, std::string)> report) {
  (void)unionId;
  Notice("compliance check answers " + std::to_string(settings_.complianceCode));
  report(settings_.complianceCode, "offline compliance result " + std::to_string(settings_.complianceCode));
}

void OfflineProvider::LoadRewardedAd() { Notice(settings_.adsAvailable ? "advert loaded" : "no advert available"); }

bool OfflineProvider::ShowRewardedAd(std::function<void()> closed) {
  Engine* engine = Engine::TryGet();
  if (!settings_.adsAvailable || !engine || ad_) return false;
  ad_ = std::make_unique<AdShow>();
  ad_->previousTimeScale = Time::TimeScale();
  ad_->closed = std::move(closed);
  Time::SetTimeScale(0.0f);
  const uint64_t serial = ++adSerial_;
  Notice("advert showing");
  if (!settings_.headless && ShowAdInScene()) return true;
  // Real time keeps running while game time is stopped.
  std::weak_ptr<OfflineProvider> self = weak_from_this();
  engine->GetScheduler().DelayedCall(
      settings_.adSeconds,
      [self, serial] {
        auto provider = self.lock();
        if (provider && provider->ad_ && provider->adSerial_ == serial) provider->CloseAd();
      },
      Clock::Real);
  return true;
}

void OfflineProvider::CloseAd() {
  if (!ad_) return;
  std::unique_ptr<AdShow> ad = std::move(ad_);
  if (standIn_) {
    Destroy(*standIn_);
    standIn_.Reset();
  }
  if (Engine::TryGet()) Time::SetTimeScale(ad->previousTimeScale);
  Notice("advert closed");
  if (ad->closed) ad->closed();
}

void OfflineProvider::Shutdown() {
  // Give the game its clock back; the waiting callbacks are dropped unanswered.
  if (ad_) {
    ad_->closed = nullptr;
    CloseAd();
  }
  pendingLogin_ = nullptr;
  pendingScopes_.clear();
  if (prompt_) {
    Destroy(*prompt_);
    prompt_.Reset();
  }
}

bool OfflineProvider::ShowPromptInScene() { return false; }

bool OfflineProvider::ShowAdInScene() { return false; }

}  // namespace engine::sdk
