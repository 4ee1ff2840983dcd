/*
 * Loads, saves and queries the MIDI preset table: a fixed array of byte records, one per slot,
 * kept in a .pre file as records laid end to end, each starting with its own 2-byte length.
 * MidiPreset::read and write move the whole table through FileReader and FileWriter.
 * lookUpPresetRecord walks the file record by record without keeping a table, and lookUpPreset
 * builds a table from it slot by slot. setSlot holds every record at exactly its stated length,
 * which write relies on, and presetSlotOf finds the slot matching a track's record.
 */
#include "engine/formats/MidiPresetFile.h"

#include "platform/FileIO.h"
#include "platform/MessageBox.h"
#include "plugin-api/Entries.h"
#include "plugin-api/Record.h"

#include <algorithm>
#include <cctype>

namespace orlim {
namespace {

bool endsWithPre(const std::string& path)
{
    // Fewer characters than ".pre" cannot match, and this check also keeps the substr below from
    // starting before the string.
    if (path.size() < 4)
        return false;
    std::string ending = path.substr(path.size() - 4);
    // Lowercased byte by byte, so "SONG.PRE" and "song.Pre" both match; the unsigned char cast
    // keeps tolower defined for bytes above 127.
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".pre";
}

// The 2-byte length at the reader's position, or nullopt at the end of the file.
std::optional<std::uint16_t> readLength(FileReader& file)
{
    std::uint8_t bytes[2];
    // Fewer than two bytes left, a single trailing byte included, counts as the end of the file.
    if (file.read(bytes, 2) != 2)
        return std::nullopt;
    return readField<std::uint16_t>(bytes, 0);
}

} // namespace

bool MidiPreset::setSlot(int index, std::vector<std::uint8_t> record)
{
    if (!record.empty()) {
        // The file holds only the stated length: more would shift every later record.
        const std::size_t stated = record.size() >= 2 ? readField<std::uint16_t>(record.data(), 0) : 0;
        // Example: a 100-byte block stating 80 is kept as its first 80 bytes, while one stating
        // 120 is refused and the slot keeps its old record.
        if (stated < kEntryHeadSize || stated > record.size())
            return false;
        record.resize(stated);
    }
    // at throws std::out_of_range for an index outside 0..kPresetSlots-1.
    slots_.at(static_cast<std::size_t>(index)) = std::move(record);
    return true;
}

void MidiPreset::clear()
{
    for (auto& record : slots_)
        record.clear();
}

bool MidiPreset::read(const std::string& path)
{
    if (!endsWithPre(path))
        return false;
    FileReader file;
    if (!file.open(path)) {
        messageBox(nullptr, "Failed to open the file.");
        return false;
    }
    // Cleared only after the open succeeded, so slots the file does not reach end up empty.
    clear();
    for (auto& record : slots_) {
        const std::uint64_t start = file.tell();
        const auto length = readLength(file);
        // A record shorter than the head every reader of it relies on ends the table.
        if (!length || *length < kEntryHeadSize)
            break;
        record.assign(*length, 0);
        // Seeking back to start puts the length field inside the stored record, so write can copy
        // each record out unchanged.
        file.seek(start);
        file.read(record.data(), record.size());
    }
    return true;
}

bool MidiPreset::write(const std::string& path) const
{
    FileWriter file;
    if (!file.create(path)) {
        messageBox(nullptr, "Failed to open the file.");
        return false;
    }
    for (const auto& record : slots_) {
        // Slots are known only by their place in the file, so writing past a gap would load every
        // later record into an earlier slot.
        if (record.empty())
            break;
        file.write(record.data(), record.size());
    }
    if (!file.commit()) {
        messageBox(nullptr, "Failed to write the file.");
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> lookUpPresetRecord(const std::string& path, int program)
{
    if (program < 0 || program >= kPresetSlots)
        return std::nullopt;
    FileReader file;
    if (!file.open(path))
        return std::nullopt;
    std::uint64_t start = 0;
    for (int index = 0;; ++index) {
        if (!file.seek(start))
            return std::nullopt;
        const auto length = readLength(file);
        if (!length || *length < kEntryHeadSize)
            return std::nullopt;
        if (index == program) {
            std::vector<std::uint8_t> record(*length);
            file.seek(start);
            if (file.read(record.data(), record.size()) != record.size())
                return std::nullopt;
            return record;
        }
        // A record's stated length is also its distance to the next record, so for program 2
        // records 0 and 1 are read only for their lengths.
        start += *length;
    }
}

MidiPreset lookUpPreset(const std::string& path)
{
    MidiPreset preset;
    for (int slot = 0; slot < kPresetSlots; ++slot) {
        // Reopens and rescans the file for each slot; the first slot it cannot find ends the loop
        // and leaves the later slots empty.
        auto record = lookUpPresetRecord(path, slot);
        if (!record)
            break;
        preset.setSlot(slot, std::move(*record));
    }
    return preset;
}

std::optional<int> presetSlotOf(const MidiPreset& preset, const std::uint8_t* record, std::size_t length)
{
    constexpr std::size_t kStart = SourceEntryOffset::start;
    constexpr std::size_t kAfterStart = kStart + 4;
    if (!record || length < kAfterStart)
        return std::nullopt;
    for (int slot = 0; slot < kPresetSlots; ++slot) {
        const auto& candidate = preset.slot(slot);
        // Equal length comes first, so an empty slot never matches; then the bytes before kStart
        // and after kAfterStart are compared, skipping the 4-byte start field.
        if (candidate.size() == length && std::equal(record, record + kStart, candidate.begin()) &&
            std::equal(record + kAfterStart, record + length, candidate.begin() + kAfterStart))
            return slot;
    }
    return std::nullopt;
}

} // namespace orlim
