#pragma once
// LoginTexts: the string-table keys of every text the login screen shows the
// player, in one place (the log lines are the login component's own and stay
// as they are, in every language).
#include <string_view>

namespace LoginTexts {

// The controls of the login bar.
inline constexpr std::string_view kLogIn = "log in";
inline constexpr std::string_view kAgeCheck = "age check";
inline constexpr std::string_view kLogOut = "log out";
inline constexpr std::string_view kPlay = "play";

// What each outcome shows for a moment.
inline constexpr std::string_view kAlreadySignedIn = "login.notice.alreadySignedIn";
inline constexpr std::string_view kSigningIn = "login.notice.signingIn";
inline constexpr std::string_view kSignedIn = "login.notice.signedIn";
inline constexpr std::string_view kSignInCancelled = "login.notice.cancelled";
inline constexpr std::string_view kSignInFailed = "login.notice.failed";
inline constexpr std::string_view kAgeCheckStarted = "login.notice.ageCheckStarted";
inline constexpr std::string_view kAgeCheckNeedsSignIn = "login.notice.ageCheckNeedsSignIn";
inline constexpr std::string_view kSignedOut = "login.notice.signedOut";
// Age check results, by the compliance service's code.
inline constexpr std::string_view kAgeCheckPassed = "login.notice.ageCheckPassed";
inline constexpr std::string_view kAgeCheckSignInAgain = "login.notice.ageCheckSignInAgain";
inline constexpr std::string_view kAgeCheckNoPlayNow = "login.notice.ageCheckNoPlayNow";
inline constexpr std::string_view kAgeCheckAgeLimit = "login.notice.ageCheckAgeLimit";
inline constexpr std::string_view kAgeCheckNoService = "login.notice.ageCheckNoService";
inline constexpr std::string_view kAgeCheckClosed = "login.notice.ageCheckClosed";

/// The notice's key for a compliance result code, or empty for a code the game ignores.
constexpr std::string_view ForComplianceCode(int code) {
  switch (code) {
    case 500: return kAgeCheckPassed;
    case 1000:
    case 1001: return kAgeCheckSignInAgain;
    case 1030:
    case 1050: return kAgeCheckNoPlayNow;
    case 1100: return kAgeCheckAgeLimit;
    case 1200: return kAgeCheckNoService;
    case 9002: return kAgeCheckClosed;
    default: return {};
  }
}

}  // namespace LoginTexts
