/*
 * Runs the frames back to back on the caller's stack and answers the platform questions with
 * constants, except the locale, which comes from the environment.
 */
#include "app/platform/Platform.h"

#include <cstdlib>

namespace brindle::platform {

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish ? finish() : 0;
}

bool EscapeQuits() { return true; }

bool PacedByDisplay() { return false; }

std::string UserLocale() {
  // The order POSIX gives the variables for messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to nothing counts as unset, so the next one is tried.
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  return {};
}

const char* Name() { return "desktop"; }

}  // namespace brindle::platform
