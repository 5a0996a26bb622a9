#pragma once
// LoginTexts: every text the login screen shows the player, in one place (the
// log lines are the login component's own and stay as they are).
#include <string_view>

namespace LoginTexts {

// The controls of the login bar.
inline constexpr std::string_view kLogIn = "log in";
inline constexpr std::string_view kAgeCheck = "age check";
inline constexpr std::string_view kLogOut = "log out";
inline constexpr std::string_view kPlay = "play";

// What each outcome shows for a moment.
inline constexpr std::string_view kAlreadySignedIn = "Signed in";
inline constexpr std::string_view kSigningIn = "Signing in...";
inline constexpr std::string_view kSignedIn = "Signed in";
inline constexpr std::string_view kSignInCancelled = "Sign-in cancelled";
inline constexpr std::string_view kSignInFailed = "Sign-in failed";
inline constexpr std::string_view kAgeCheckStarted = "Age check started";
inline constexpr std::string_view kAgeCheckNeedsSignIn = "Age check: sign in first";
inline constexpr std::string_view kSignedOut = "Signed out";
// Age check results, by the compliance service's code.
inline constexpr std::string_view kAgeCheckPassed = "Age check passed";
inline constexpr std::string_view kAgeCheckSignInAgain = "Age check: please sign in again";
inline constexpr std::string_view kAgeCheckNoPlayNow = "Age check: no play time now";
inline constexpr std::string_view kAgeCheckAgeLimit = "Age check: this game has an age limit";
inline constexpr std::string_view kAgeCheckNoService = "Age check: the service cannot be reached";
inline constexpr std::string_view kAgeCheckClosed = "Age check closed; it can be started again";

/// The notice for a compliance result code, or empty for a code the game ignores.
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
