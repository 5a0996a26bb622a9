/*
 * Returns a string literal, so the pointer stays valid throughout.
 */
#include "game/BrindleVersion.h"

namespace Brindle {
const char* Version() { return "0.1.0"; }
}  // namespace Brindle
