#include "game/Buttons/Base/ButtonBase.h"

namespace Brindle {

// Pure, so only the concrete buttons can be placed on objects.
ButtonBase::~ButtonBase() = default;

}  // namespace Brindle
