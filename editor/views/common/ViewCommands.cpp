/*
 * Maps command ids to changes of the shared tool settings, and steps bounded settings. Resolution
 * commands become grid steps in ticks that halve as the note value doubles, from 32 ticks for
 * quarters to 1 for 128ths. Operation and synchronise commands set or toggle their field. Any
 * other id returns NotMine, leaving it to another handler.
 */
#include "editor/views/common/ViewCommands.h"

#include <algorithm>

#include "editor/common/CommandIds.h"

namespace orlim::views {

namespace {

std::optional<int> gridOfResolutionCommand(int command)
{
    using namespace orlim::command;
    switch (command) {
    case kResolution4: return 32;
    case kResolution8: return 16;
    case kResolution16: return 8;
    case kResolution32: return 4;
    case kResolution64: return 2;
    case kResolution128: return 1;
    default: return std::nullopt;
    }
}

} // namespace

CommandResult applyToolCommand(ToolSettings& settings, int command)
{
    using namespace orlim::command;
    if (const auto grid = gridOfResolutionCommand(command)) {
        settings.grid = *grid;
        return CommandResult::Changed;
    }
    switch (command) {
    case kMoveOperation: settings.operation = Operation::Move; return CommandResult::Changed;
    case kDeleteOperation: settings.operation = Operation::Delete; return CommandResult::Changed;
    // Each command flips the setting, so two in a row restore it.
    case kSynchronize: settings.synchronise = !settings.synchronise; return CommandResult::Changed;
    default: return CommandResult::NotMine;
    }
}

CommandResult stepSetting(int& value, int step, int low, int high)
{
    const int stepped = value + step;
    // A step past a limit is clamped and reported as Unchanged; e.g. value 6, step 1, high 6 gives
    // 7, which is clamped back to 6.
    if (stepped < low || stepped > high) {
        value = std::clamp(stepped, low, high);
        return CommandResult::Unchanged;
    }
    value = stepped;
    return CommandResult::Changed;
}

} // namespace orlim::views
