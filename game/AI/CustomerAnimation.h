#pragma once
// The customer's animator parameters: the customer's states set them, the
// renderer's pose reads them.
#include <string_view>

namespace Brindle::CustomerAnimation {

/// Bool: the customer is walking.
inline constexpr std::string_view kWalk = "Walk";
/// Trigger, counted: the customer has taken an item and carries it.
inline constexpr std::string_view kCarry = "Carry";

}  // namespace Brindle::CustomerAnimation
