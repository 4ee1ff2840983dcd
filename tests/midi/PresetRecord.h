#pragma once
// A MIDI preset's record for the import tests: kestrow's head with the slot number at
// offset 76, so a test can tell which slot a track's source came from.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/MidiPresetFile.h"
#include "plugin-api/Record.h"

namespace orlim::testing {

inline std::vector<std::uint8_t> presetRecord(int slot)
{
    std::vector<std::uint8_t> record(80, 0);
    writeField<std::uint16_t>(record.data(), 0, 80);
    setNameField(record.data(), 12, "kestrow.dll");
    record[76] = static_cast<std::uint8_t>(slot);
    return record;
}

// Writes a preset whose every slot holds presetRecord(slot).
inline void writeNumberedPreset(const std::string& path)
{
    MidiPreset preset;
    for (int slot = 0; slot < kPresetSlots; ++slot)
        preset.setSlot(slot, presetRecord(slot));
    preset.write(path);
}

} // namespace orlim::testing
