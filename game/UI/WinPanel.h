#pragma once
// WinPanel: marks the win panel's object. No fields, no behaviour; UIManager
// opens the panel it is on when the level is won.
#include "engine/core/Component.h"

namespace Brindle {

class WinPanel : public engine::Component {};

}  // namespace Brindle
