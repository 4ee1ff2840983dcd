#pragma once
// Error numbers of effTreat and their texts, exactly as the user sees them.

#include <array>

namespace orlim::effect {

enum Error : int {
    kNoError = -1,
    kNoMemory = 1,
    kNoNote = 2,
};

// The string table: entry n - 1 is the text of error n.
inline constexpr std::array<const char*, 2> kErrorTexts = {
    "There is not enough memory for the echo and reverb of the note.",
    "The effect was given no note to treat.",
};

} // namespace orlim::effect
