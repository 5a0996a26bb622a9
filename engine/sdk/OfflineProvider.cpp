/*
 * Answers account, compliance and advert requests locally, from the settings and one account file.
 * The account is read on first use and then kept in account_. At most one login and one advert are
 * open at a time; each ends through a scene panel or, without one, through the settings or a
 * timer. FinishLogin and CloseCurrentAd take the open request out of its member before calling
 * back, so a callback may start the next one. Serial numbers tell a current panel or timer from an
 * earlier one.
 */
#include "engine/sdk/OfflineProvider.h"

#include <cmath>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdStandIn.h"
#include "engine/sdk/PanelBuilder.h"
#include "engine/sdk/SignInPrompt.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::sdk {

namespace {

constexpr size_t kMaxAccountFileBytes = 64 * 1024;
// In front of the game's own canvases; the advert in front of everything.
constexpr int kPromptSortingOrder = 900;
constexpr int kAdSortingOrder = 1000;

// Session tokens and fresh identifiers come from the system's entropy, not
// from the game's seeded generator: they must not be predictable, and drawing
// them must not shift the game's random stream.
std::string RandomText(size_t length, std::string_view alphabet) {
  std::random_device device;
  // Both bounds are inclusive, hence size() - 1. An empty alphabet would wrap that to a huge
  // index, so callers must pass at least one character.
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string out(length, '0');
  for (char& c : out) c = alphabet[pick(device)];
  return out;
}

constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::string_view kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Called both for a new sign-in and for an account read from the file, since the file holds no
// tokens; they therefore differ from run to run.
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
  // The finite check is needed beside the comparison: NaN < 0 is false, so NaN would pass and
  // reach the countdown and the timer. With 0 the advert can be closed at once.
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
  // Makes the next account request read the file again. It is not read here, so a bad file cannot
  // fail the start.
  loaded_ = false;
  account_.reset();
  return true;
}

void OfflineProvider::EnsureLoaded() {
  if (loaded_) return;
  // Set before reading, so a missing or unreadable file is tried once and warned about once, until
  // Initialise clears the flag.
  loaded_ = true;
  account_.reset();
  const std::filesystem::path path = AccountPath();
  std::error_code ec;
  // No file simply means nobody is signed in, so there is no warning.
  if (!std::filesystem::exists(path, ec)) return;
  std::string error;
  std::optional<std::string> text = ReadOwnFile(path, kMaxAccountFileBytes, &error);
  std::optional<Json> json;
  if (text) json = ParseJson(*text, &error);
  std::optional<Account> account;
  if (json) account = AccountFromJson(*json, &error);
  // AccountFromJson accepts missing members as empty, so the identifiers an account cannot do
  // without are checked here.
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
  // Answers with a copy, before returning; LoginService does the deferring to a later frame.
  done(std::move(q));
}

void OfflineProvider::Login(const std::vector<std::string>& scopes, std::function<void(LoginResult)> done) {
  EnsureLoaded();
  // Success without a prompt; the account keeps the scopes it was signed in with.
  if (account_) {
    Notice("already signed in");
    done(LoginResult{LoginStatus::Success, {}});
    return;
  }
  // A second login while the prompt is up replaces the first: that one is cancelled.
  AnswerPending(false);
  // Stored after the older login is cancelled, because finishing that one clears both members.
  pendingLogin_ = std::move(done);
  pendingScopes_ = scopes;
  // With a prompt up, the answer comes later through AnswerPrompt or PromptGone. Headless runs, a
  // preset answer or the lack of an active scene fall through to the configured answer, given
  // before this call returns.
  if (!settings_.headless && !settings_.loginAnswered && ShowPromptInScene()) return;

  if (settings_.login == "success") {
    AnswerPending(true);
  } else if (settings_.login == "cancel") {
    AnswerPending(false);
  } else {
    if (settings_.login != "fail") {
      Log::Warning("SDK (offline): unknown login answer \"" + settings_.login +
                   "\" (use success, cancel or fail); the login fails");
    }
    FinishLogin(LoginResult{LoginStatus::Failed, "the offline login is set to fail"});
  }
}

void OfflineProvider::AnswerPrompt(uint64_t serial, bool signIn) {
  // A press on a replaced prompt carries an older serial, and a second press finds no login
  // waiting; both are ignored.
  if (serial != promptSerial_ || !pendingLogin_) return;
  AnswerPending(signIn);
}

void OfflineProvider::PromptGone(uint64_t serial) {
  if (serial != promptSerial_) return;
  prompt_.Reset();  // already on its way out
  // A prompt that goes away unanswered, for example with its scene, cancels the login so the
  // caller is not left waiting.
  if (pendingLogin_) FinishLogin(LoginResult{LoginStatus::Cancelled, {}});
}

void OfflineProvider::AnswerPending(bool signIn) {
  if (!pendingLogin_) return;
  if (prompt_) {
    Destroy(*prompt_);
    prompt_.Reset();
  }
  if (!signIn) {
    FinishLogin(LoginResult{LoginStatus::Cancelled, {}});
    return;
  }
  // Sign in first: FinishLogin clears the pending scopes, and its callback may ask for the current
  // account straight away.
  SignIn(pendingScopes_);
  FinishLogin(LoginResult{LoginStatus::Success, {}});
}

void OfflineProvider::FinishLogin(LoginResult result) {
  // Emptied before the call, so a callback that logs in again stores its own request without this
  // one wiping it afterwards.
  std::function<void(LoginResult)> done = std::exchange(pendingLogin_, nullptr);
  pendingScopes_.clear();
  if (done) done(std::move(result));
}

void OfflineProvider::SignIn(const std::vector<std::string>& scopes) {
  Account a;
  // Identifiers are new at each sign-in, so signing out and in again yields a different player;
  // the stored file is what keeps one across runs.
  a.openId = "offline-" + RandomText(16, kHex);
  a.unionId = "union-" + RandomText(16, kHex);
  a.name = "Offline player";
  a.scopes = scopes;
  MintTokens(a);
  std::string error;
  // A failed write does not fail the login, as account_ is set either way.
  if (!WriteFileAtomic(AccountPath(), DumpJson(StoredForm(a)) + "\n", true, &error)) {
    Log::Warning("SDK (offline): could not keep the account (" + error +
                 "); it stays signed in for this session only");
  }
  account_ = std::move(a);
  Notice("signed in");
}

void OfflineProvider::Logout() {
  // Marks the file as read, so that even if removing it fails, a later request in this session
  // does not bring the account back.
  EnsureLoaded();
  account_.reset();
  std::error_code ec;
  // Removing a file that does not exist is not an error, so signing out with nobody signed in
  // gives no warning.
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
  Runtime* engine = Runtime::TryGet();
  // On refusal `closed` is not called; the false return is the whole answer.
  if (!settings_.adsAvailable || !engine || ad_) return false;
  ad_ = std::make_unique<AdShow>();
  ad_->closed = std::move(closed);
  // Held until CloseCurrentAd releases it, so whatever ends an advert has to go through there.
  Time::HoldPause(pause_source::kAdvert);
  // Raised before the panel is built, since ShowAdInScene reads it from the member.
  const uint64_t serial = ++adSerial_;
  Notice("advert showing");
  if (!settings_.headless && ShowAdInScene()) return true;
  // Real time keeps running while game time is stopped.
  std::weak_ptr<OfflineProvider> self = weak_from_this();
  // With adSeconds at 5, the advert closes by itself after five real seconds. The timer holds the
  // provider weakly, which needs a shared_ptr to own it: otherwise the lock fails and the advert
  // stays open.
  engine->GetScheduler().DelayedCall(
      settings_.adSeconds,
      [self, serial] {
        auto provider = self.lock();
        if (provider) provider->CloseAd(serial);
      },
      Clock::Real);
  return true;
}

void OfflineProvider::CloseAd(uint64_t serial) {
  // A timer left from an earlier advert has a lower serial and must not close the current one.
  // Closing the same advert twice stops at the empty ad_.
  if (serial == adSerial_) CloseCurrentAd();
}

void OfflineProvider::AdGone(uint64_t serial) {
  if (serial != adSerial_ || !ad_) return;
  standIn_.Reset();  // already on its way out; leaving counts as closing
  CloseCurrentAd();
}

void OfflineProvider::CloseCurrentAd() {
  if (!ad_) return;
  // With ad_ empty from here on, an AdGone set off by destroying the panel returns early, and
  // `closed` may show another advert. The pause is released before `closed` runs, so a hold taken
  // by that next advert survives.
  std::unique_ptr<AdShow> ad = std::move(ad_);
  if (standIn_) {
    Destroy(*standIn_);
    standIn_.Reset();
  }
  if (Runtime::TryGet()) Time::ReleasePause(pause_source::kAdvert);
  Notice("advert closed");
  if (ad->closed) ad->closed();
}

void OfflineProvider::Shutdown() {
  // Give the game its clock back; the waiting callbacks are dropped unanswered.
  if (ad_) {
    // Dropping the callback first lets CloseCurrentAd do its usual cleanup without calling into
    // the game.
    ad_->closed = nullptr;
    CloseCurrentAd();
  }
  pendingLogin_ = nullptr;
  pendingScopes_.clear();
  // The pending login is already gone, so a PromptGone caused by this has nothing to cancel.
  if (prompt_) {
    Destroy(*prompt_);
    prompt_.Reset();
  }
}

bool OfflineProvider::ShowPromptInScene() {
  Runtime* engine = Runtime::TryGet();
  if (!engine || !engine->HasActiveScene()) return false;
  const uint64_t serial = ++promptSerial_;
  std::weak_ptr<OfflineProvider> self = weak_from_this();
  // Builds one button handler per answer. Each carries this prompt's serial and a weak pointer, so
  // a press after the provider is gone does nothing.
  auto answer = [self, serial](bool signIn) {
    return [self, serial, signIn] {
      if (auto p = self.lock()) p->AnswerPrompt(serial, signIn);
    };
  };

  GameObject& root = MakeOverlayCanvas(engine->ActiveScene(), "SignInPrompt", kPromptSortingOrder);
  auto& prompt = root.AddComponent<SignInPrompt>();
  prompt.provider = self;
  prompt.serial = serial;
  // The backdrop catches every touch: the game behind waits for an answer.
  GameObject& backdrop = MakePanel(root, "Backdrop", FillLayout(), Vec4(0.0f, 0.0f, 0.0f, 0.6f));
  backdrop.GetComponent<ui::Image>()->sprite.clear();
  ui::RectLayout boxLayout;
  boxLayout.sizeDelta = {880.0f, 620.0f};
  GameObject& box = MakePanel(backdrop, "Box", boxLayout, Vec4(1.0f));
  // Anchors are fractions of the box: the detail text takes 0.38 to 0.62 of the height, about 149
  // of 620 units, with the title beyond it and the two buttons on the other side, meeting at half
  // the width.
  ui::RectLayout title = FillLayout(40.0f);
  title.anchorMin = {0.0f, 0.62f};
  MakeLabel(box, "Title", "signIn.title", title, 64.0f);
  ui::RectLayout detail = FillLayout(40.0f);
  detail.anchorMin = {0.0f, 0.38f};
  detail.anchorMax = {1.0f, 0.62f};
  MakeLabel(box, "Detail", "signIn.detail", detail, 34.0f);
  ui::RectLayout left = FillLayout(40.0f);
  left.anchorMax = {0.5f, 0.38f};
  ui::RectLayout right = FillLayout(40.0f);
  right.anchorMin = {0.5f, 0.0f};
  right.anchorMax = {1.0f, 0.38f};
  MakeButton(box, "SignIn", "signIn.confirm", left, answer(true));
  MakeButton(box, "Cancel", "signIn.cancel", right, answer(false));
  prompt_ = root;
  Notice("sign-in prompt shown");
  return true;
}

bool OfflineProvider::ShowAdInScene() {
  Runtime* engine = Runtime::TryGet();
  if (!engine || !engine->HasActiveScene()) return false;
  const uint64_t serial = adSerial_;
  std::weak_ptr<OfflineProvider> self = weak_from_this();

  GameObject& root = MakeOverlayCanvas(engine->ActiveScene(), "AdvertStandIn", kAdSortingOrder);
  auto& standIn = root.AddComponent<AdStandIn>();
  standIn.provider = self;
  standIn.serial = serial;
  standIn.remaining = settings_.adSeconds;
  GameObject& panel = MakePanel(root, "Panel", FillLayout(), Vec4(0.08f, 0.08f, 0.12f, 1.0f));
  panel.GetComponent<ui::Image>()->sprite.clear();
  ui::RectLayout middle = FillLayout(60.0f);
  middle.anchorMin = {0.0f, 0.45f};
  middle.anchorMax = {1.0f, 0.60f};
  MakeLabel(panel, "Title", "ad.title", middle, 72.0f).color = Vec4(1.0f);
  ui::RectLayout below = FillLayout(60.0f);
  below.anchorMin = {0.0f, 0.35f};
  below.anchorMax = {1.0f, 0.45f};
  ui::Text& countdown = MakeLabel(panel, "Countdown", "", below, 48.0f);
  countdown.color = Vec4(1.0f);
  ui::RectLayout corner;
  corner.anchorMin = corner.anchorMax = {1.0f, 1.0f};
  // Anchor and pivot are the same corner, so the negative offset moves the whole 240 by 120 button
  // inward, 40 across and 60 down.
  corner.pivot = {1.0f, 1.0f};
  corner.sizeDelta = {240.0f, 120.0f};
  corner.anchoredPosition = {-40.0f, -60.0f};
  Ref<AdStandIn> standInRef(standIn);
  ui::Button& close = MakeButton(panel, "Close", "ad.close", corner, [standInRef] {
    if (standInRef) standInRef->Close();
  });
  standIn.countdown = countdown;
  standIn.closeButton = close;
  // Needs both references set, as it skips empty ones. Without it the label would have no text and
  // the close button its default state until the first Update.
  standIn.Refresh();
  standIn_ = root;
  return true;
}

}  // namespace engine::sdk
