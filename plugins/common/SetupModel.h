#pragma once
// What a source plug-in's setup dialog decides, without the dialog: the record being
// edited, the bank files of the library folder and the browsing tree of each, the
// lines of the sample tree, which selections can be chosen and auditioned, and the
// record that OK stores (and Preview plays). The SoundFont and Giga setups share it;
// a format supplies what differs, as named policies:
//
//   kExtension, kPluginFileName      ".sf2", "kestrow.dll"
//   kBaseLength, kStoredLengthBase   a new record's length; a stored one's, less its file name
//   kBankFileOffset                  where the bank file name lies
//   kResetRestores                   whether Reset puts the stored values back
//   kPathReselects                   whether a new library folder selects the record's item again
//   newRecord(position)              a new record
//   valuesOf(record)                 the field values a record holds
//   bankNodes(path)                  a bank file's banks and presets or instruments
//   sampleLines(path, choice)        the sample tree of a selection
//   storedSelection(banks, record)   the bank and item indices a record names
//   choosable(kind)                  whether OK takes an item of that kind
//   nameOfItem(node)                 the display text a selected item suggests
//   writeChoice(record, choice, values)   the format's own fields of the record
//
// Single-threaded: the dialog's thread.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin-api/Entries.h"
#include "plugin-api/Record.h"
#include "plugins/common/BrowseNode.h"
#include "plugins/common/LibraryFolder.h"

namespace orlim::plugin {

// How the low-pass cutoff of a SoundFont record follows the note.
enum class CutoffMode { Default, Fixed, Float };

// The values of the dialog's fields.
struct SetupValues {
    int pitch = 0;          // cents
    int attenuation = 0;    // mB
    int relativeCutoff = 0; // 1/100 octave
    int fixedCutoff = 0;    // Hz
    CutoffMode cutoffMode = CutoffMode::Float;
    std::string name;       // the display text to store

    bool operator==(const SetupValues&) const = default;
};

// What the tree's selection names: the file, the bank item, the preset-level item OK
// takes (a SoundFont preset, a Giga instrument) and the item itself (which may be a
// SoundFont preset's instrument).
struct SetupChoice {
    std::string file;
    BrowseNode bank;
    BrowseNode preset;
    BrowseNode item;
};

// The stored display text: `text` without leading and trailing blanks, at most 31
// characters, so that its terminator fits the 32-byte field.
std::string displayTextOf(std::string_view text);

// The names, lower-cased and sorted, of the files in `folder` whose lower-cased names
// end with `extension`. Records store these names; files are found by them whatever
// their case.
std::vector<std::string> bankFileNames(const std::string& folder, std::string_view extension);

// A root key as the sample trees show it: "060  C5 name"; key 60 is C5, sharps read
// "#C". Without a key, the name alone.
std::string sampleLine(std::optional<int> key, std::string_view name);

// Text of a fixed-size name field, up to its first NUL.
std::string fixedText(const char* field, std::size_t size);

// The number a tree item's text begins with, or 0.
int leadingNumber(std::string_view text);

// The setup as its dialog sees it, whatever the format.
class SetupSession {
public:
    virtual ~SetupSession() = default;

    virtual const std::vector<std::uint8_t>& record() const = 0;
    virtual int track() const = 0;
    virtual const std::string& libraryFolder() const = 0;
    virtual void setLibraryFolder(std::string folder) = 0;
    virtual bool resetRestores() const = 0;
    virtual bool pathReselects() const = 0;

    virtual SetupValues storedValues() const = 0;
    virtual std::string storedFile() const = 0;
    virtual std::pair<int, int> storedSelection(const std::vector<BrowseNode>& banks) const = 0;

    virtual std::vector<std::string> bankFiles() const = 0;
    virtual std::vector<BrowseNode> bankNodes(const std::string& file) const = 0;
    virtual std::vector<std::string> sampleLines(const SetupChoice& choice) const = 0;

    virtual bool choosable(NodeKind kind) const = 0;
    virtual bool auditionable(NodeKind kind) const = 0;
    virtual std::string nameOfItem(const BrowseNode& node) const = 0;

    virtual std::vector<std::uint8_t> recordFor(const SetupChoice& choice, const SetupValues& values) const = 0;
    virtual void accept(const SetupChoice& choice, const SetupValues& values) = 0;
};

template <typename Format>
class SetupModel final : public SetupSession {
public:
    // Edits a copy of `existing`, or a new record starting at `position`. A record
    // shorter than the format's own fields starts as a new one at its position.
    SetupModel(std::string libraryFolder, const SourceEntry* existing, int track, std::uint32_t position)
        : folder_(std::move(libraryFolder)), track_(track)
    {
        if (existing && recordLength(existing) >= Format::kBaseLength) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(existing);
            record_.assign(bytes, bytes + recordLength(existing));
        } else {
            record_ = Format::newRecord(existing ? readField<std::uint32_t>(existing, SourceEntryOffset::start)
                                                 : position);
        }
    }

    const std::vector<std::uint8_t>& record() const override { return record_; }
    int track() const override { return track_; }
    const std::string& libraryFolder() const override { return folder_; }
    bool resetRestores() const override { return Format::kResetRestores; }
    bool pathReselects() const override { return Format::kPathReselects; }
    void setLibraryFolder(std::string folder) override { folder_ = std::move(folder); }

    // The values the record holds, which the dialog opens with (and Reset restores).
    SetupValues storedValues() const override { return Format::valuesOf(record_); }
    std::string storedFile() const override { return trailingText(Format::kBankFileOffset); }
    // Indices of the record's bank item and its item within `banks`, as far as found.
    std::pair<int, int> storedSelection(const std::vector<BrowseNode>& banks) const override
    {
        return Format::storedSelection(banks, record_);
    }

    std::vector<std::string> bankFiles() const override { return bankFileNames(folder_, Format::kExtension); }
    std::vector<BrowseNode> bankNodes(const std::string& file) const override { return Format::bankNodes(pathOf(file)); }
    std::vector<std::string> sampleLines(const SetupChoice& choice) const override
    {
        return Format::sampleLines(pathOf(choice.file), choice);
    }

    bool choosable(NodeKind kind) const override { return Format::choosable(kind); }
    // Only a track can audition: the MIDI preset's setup (track -1) never does.
    bool auditionable(NodeKind kind) const override { return choosable(kind) && track_ >= 0; }
    std::string nameOfItem(const BrowseNode& node) const override { return Format::nameOfItem(node); }

    // The record OK stores for this choice and these values; Preview plays the same.
    std::vector<std::uint8_t> recordFor(const SetupChoice& choice, const SetupValues& values) const override
    {
        const std::size_t length = Format::kStoredLengthBase + choice.file.size();
        std::vector<std::uint8_t> record(record_.begin(),
                                         record_.begin() + std::min(record_.size(), Format::kBaseLength));
        record.resize(length, 0);
        std::fill(record.begin() + Format::kBaseLength, record.end(), 0);
        writeField<std::uint16_t>(record.data(), SourceEntryOffset::length, static_cast<std::uint16_t>(length));
        writeField<std::int16_t>(record.data(), SourceEntryOffset::pluginOwn, static_cast<std::int16_t>(values.pitch));
        writeField<std::int16_t>(record.data(), SourceEntryOffset::pluginOwn + 2,
                                 static_cast<std::int16_t>(values.attenuation));
        setNameField(record.data(), SourceEntryOffset::fileName, Format::kPluginFileName);
        setNameField(record.data(), SourceEntryOffset::displayText, displayTextOf(values.name));
        std::copy(choice.file.begin(), choice.file.end(), record.begin() + Format::kBankFileOffset);
        Format::writeChoice(record, choice, values);
        return record;
    }

    // OK: the choice becomes the record.
    void accept(const SetupChoice& choice, const SetupValues& values) override { record_ = recordFor(choice, values); }

private:
    std::string pathOf(const std::string& file) const { return BankFinder().find(folder_, file).path; }

    std::string trailingText(std::size_t offset) const
    {
        if (record_.size() <= offset)
            return {};
        const auto begin = record_.begin() + static_cast<std::ptrdiff_t>(offset);
        return std::string(begin, std::find(begin, record_.end(), 0));
    }

    std::string folder_;
    int track_;
    std::vector<std::uint8_t> record_;
};

} // namespace orlim::plugin
