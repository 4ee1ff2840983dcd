#pragma once
// Named effect settings, shipped in the file "effpre.bin" beside the programs.
//
// effpre.bin (little-endian):
//
//   0    char[4]   "EFPR"
//   4    uint16    layout version: 1
//   6    uint16    number of presets N, 1..kMaxPresets
//   8    N presets, one after the other, each:
//        0    uint16    size S of this preset in bytes, kMinPresetSize..kMaxPresetSize
//        2    char[32]  name, NUL-terminated, not empty
//        34   S - 34 bytes: the preset's effect record from its offset 76 on; 68
//             bytes carry the built-in parameters only, 84 also echo and reverb
//   The file ends with the last preset.
//
// A file that breaks any of these rules is not used in part: the reader reports it
// and gives the built-in presets, which are also what the file is made from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/effect/EffectRecord.h"

namespace orlim {
class FileReader;
}

namespace orlim::effect {

inline constexpr const char* kPresetFileName = "effpre.bin";
inline constexpr std::size_t kMaxPresets = 64;
inline constexpr std::size_t kPresetHeadSize = 2 + kNameFieldSize;
inline constexpr std::size_t kMinPresetSize = kPresetHeadSize + (BuiltInEffect::kMinLength - kEntryHeadSize);
inline constexpr std::size_t kMaxPresetSize = kPresetHeadSize + (kRecordLength - kEntryHeadSize);

struct Preset {
    std::string name;
    EffectSettings settings;

    bool operator==(const Preset&) const = default;
};

// The presets the plug-in knows without its file, "Plain" (no effect) first.
const std::vector<Preset>& builtInPresets();

struct PresetList {
    std::vector<Preset> presets;
    // Empty when the file was read whole; otherwise why it was not used.
    std::string error;
};

// The presets of an open file, values brought into their ranges; the built-in
// presets and an error naming `path` when the file breaks the layout.
PresetList readPresets(FileReader& file, const std::string& path);
PresetList readPresetFile(const std::string& path);

// Writes the presets in the layout above, replacing the file only when every byte
// was written. At most kMaxPresets; names longer than 31 characters are cut.
bool writePresetFile(const std::string& path, const std::vector<Preset>& presets);

// The preset file of the installation.
std::string installedPresetFile();

// The name of the first preset with exactly these settings, or "Custom".
std::string presetNameOf(const std::vector<Preset>& presets, const EffectSettings& settings);

} // namespace orlim::effect
