#pragma once
// The tool-bar settings that the sound and studio views share: the operation of the
// mouse, the grid resolution, following playback, and zoom steps that stop at their
// limits.

#include <optional>

namespace orlim::views {

enum class Operation { Move = 1, Delete = 2 };

enum class CommandResult { NotMine, Unchanged, Changed };

// What the tool bars of the sound and studio views set.
struct ToolSettings {
    int grid = 16; // snapping step in ticks: 1, 2, 4, 8, 16 or 32
    Operation operation = Operation::Move;
    bool synchronise = false;
};

// Applies an operation, resolution or "Synchronize with playing" command.
CommandResult applyToolCommand(ToolSettings& settings, int command);

// Adds `step` to `value`. A step past a limit leaves the value clamped and changes
// nothing the view shows.
CommandResult stepSetting(int& value, int step, int low, int high);

} // namespace orlim::views
