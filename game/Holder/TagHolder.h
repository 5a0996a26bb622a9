#pragma once
// TagHolder: the scene tags the game looks for.
namespace Brindle {

struct TagHolder {
  /// Marks the belt segments.
  static constexpr const char* Conveyor_Tag = "Conveyor";
  /// Marks the points where served customers walk off to.
  static constexpr const char* AIExitPoint_Tag = "AIExitPoint";
  /// Marks the main camera.
  static constexpr const char* MainCamera_Tag = "MainCamera";
};

}  // namespace Brindle
