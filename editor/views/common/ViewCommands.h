#pragma once
// The tool-bar settings that the sound and studio views share: the operation of the
// mouse, the grid resolution buttons and zoom steps that stop at their limits.

#include <optional>

namespace orlim::views {

enum class Operation { Move = 1, Delete = 2 };

enum class CommandResult { NotMine, Unchanged, Changed };

// The grid in ticks of a "Set resolution" button, from 1/4 (32 ticks) to 1/128 (1).
std::optional<int> gridOfResolutionCommand(int command);

// Adds `step` to `value`. A step past a limit leaves the value clamped and changes
// nothing the view shows.
CommandResult stepSetting(int& value, int step, int low, int high);

} // namespace orlim::views
