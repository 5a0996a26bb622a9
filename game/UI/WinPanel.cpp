#include "game/UI/WinPanel.h"

// A marker: everything about the win panel is done by UIManager and its buttons.
