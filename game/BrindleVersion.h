#pragma once
// The game's version, shown by --help and written to the log at start.
namespace Brindle {
const char* Version();
}
