/*
 * Describes each source plug-in to the typed tests as a struct of static members. Each struct
 * holds its library, settings and extension names, the texts and error numbers it reports, and its
 * drum-bank numbering. It also holds functions that write banks, build records and read fields
 * back from them. FormatCases lists both structs and FormatCaseName names each run, so every typed
 * test runs once per format. The tests reach the formats' differences only through TypeParam or
 * Format, so both structs must keep the same member names.
 */
#pragma once
// The two source plug-ins as the typed tests over both see them: their names, texts
// and records, and a writer of a small bank whose presets (SoundFont) or instruments
// (Giga) the test lists.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/giga/TivenorSetup.h"
#include "plugins/giga/TivenorSource.h"
#include "plugins/soundfont/KestrowSetup.h"
#include "plugins/soundfont/KestrowSource.h"
#include "tests/giga/GigaWriter.h"
#include "tests/soundfont/SoundFontWriter.h"
#include "tests/support/TempDir.h"

namespace orlim::testing {

// One preset of a SoundFont bank, or one instrument of a Giga bank.
struct BankItem {
    // The bank of the item.
    std::uint32_t bank;
    // The preset or program number within its bank.
    std::uint32_t number;
    std::string name;
};

struct SoundFontFormatCase {
    using Setup = kestrow::SoundFontSetup;
    using Module = kestrow::KestrowSource;
    static constexpr const char* kLibrary = "kestrow.dll";
    // The settings profile where the plug-in's library folder is written before first use.
    static constexpr const char* kApplication = "Kestrow";
    static constexpr const char* kExtension = ".sf2";
    static constexpr const char* kAboutName = "Orlim Soundfont v2.0 Source Plugin.";
    static constexpr const char* kAboutText = "Orlim Durad SoundFont 2.0 Interface.";
    static constexpr const char* kAboutCaption = "About";
    static constexpr const char* kCantOpenText = "Can't Open the file.";
    static constexpr const char* kMissingItemText = "The file is corrupt. No PHDR chunk in it.";
    // Whether a successful getSample clears the error text left by an earlier failure.
    static constexpr bool kSuccessClearsError = true;
    // The numbers lastErrorNumber reports when the bank can't be opened and when the file is of
    // another form.
    static constexpr int kCantOpenError = 1;
    static constexpr int kWrongFormError = 2;
    static constexpr std::uint32_t kExtraPoints = kestrow::kExtraPoints;
    static constexpr std::size_t kNewLength = 92;
    static constexpr std::size_t kStoredLengthBase = 93;
    // SoundFont marks drums by bank 128; Giga marks them with a flag.
    static constexpr std::uint32_t kDrumBank = 128;
    static constexpr const char* kDrumBankText = "128 Drum Bank";
    // The item a user picks in this format's tree: a preset.
    static constexpr plugin::NodeKind kPickKind = plugin::NodeKind::Preset;

    // Starts from simpleBank and replaces its presets with one per item, each with a single zone.
    // Bank and number are cut to 16 bits.
    static void writeBank(const std::string& path, const std::vector<BankItem>& items, std::size_t points = 200)
    {
        SoundFontBuilder bank = simpleBank(points);
        bank.presets.clear();
        for (const BankItem& item : items)
            bank.presets.push_back({item.name, static_cast<std::uint16_t>(item.number),
                                    static_cast<std::uint16_t>(item.bank), {SfZone{{}, 0}}});
        writeFile(path, bank.bytes());
    }
    static void writeSimpleBank(const std::string& path, std::size_t points) { writeFile(path, simpleBank(points).bytes()); }
    static void writeBankAtRate(const std::string& path, std::uint32_t rate, std::size_t points)
    {
        SoundFontBuilder bank = simpleBank(points);
        bank.samples[0].sampleRate = rate;
        writeFile(path, bank.bytes());
    }
    // Bytes a sample of `points` points holds in the cache: the points, those after
    // them, and one spare byte.
    static constexpr std::size_t blockBytes(std::size_t points) { return 2 * (points + kExtraPoints) + 1; }
    static std::vector<std::uint8_t> entry(const std::string& file, std::uint32_t bank, std::uint32_t number)
    {
        // kestrowEntry takes signed ints, so bank and number are cast.
        return kestrowEntry(file, static_cast<int>(bank), static_cast<int>(number));
    }
    // The item whose sample tree lists the zones: the preset's first instrument.
    static plugin::BrowseNode sampleItem(const plugin::BrowseNode& preset) { return preset.children.at(0); }
    static std::uint32_t storedBank(const std::vector<std::uint8_t>& record)
    {
        // The record holds the bank as a signed 16-bit field, widened here to 32 bits.
        return static_cast<std::uint32_t>(readField<std::int16_t>(record.data(), kestrow::RecordOffset::bank));
    }
    static std::uint32_t storedNumber(const std::vector<std::uint8_t>& record)
    {
        return static_cast<std::uint32_t>(readField<std::int16_t>(record.data(), kestrow::RecordOffset::preset));
    }
};

struct GigaFormatCase {
    using Setup = tivenor::GigaSetup;
    using Module = tivenor::TivenorSource;
    static constexpr const char* kLibrary = "tivenor.dll";
    static constexpr const char* kApplication = "Tivenor";
    static constexpr const char* kExtension = ".gig";
    static constexpr const char* kAboutName = "Orlim Giga Source Plugin V1.0 testing.";
    static constexpr const char* kAboutText = "Orlim Durad Giga Source Interface.";
    static constexpr const char* kAboutCaption = "Dialog";
    static constexpr const char* kCantOpenText = "Can't open the giga file.";
    static constexpr const char* kMissingItemText = "Can't find the bank chunk.";
    static constexpr bool kSuccessClearsError = false;
    static constexpr int kCantOpenError = 2;
    static constexpr int kWrongFormError = 3;
    static constexpr std::uint32_t kExtraPoints = tivenor::kExtraPoints;
    static constexpr std::size_t kNewLength = 100;
    static constexpr std::size_t kStoredLengthBase = 101;
    static constexpr std::uint32_t kDrumBank = tivenor::kDrumKitFlag;
    static constexpr const char* kDrumBankText = "000 Drum Bank";
    static constexpr plugin::NodeKind kPickKind = plugin::NodeKind::Preset;

    // Every item copies the simple bank's first instrument, with its first region's unity note set
    // to 60; only the name, bank and program differ.
    static void writeBank(const std::string& path, const std::vector<BankItem>& items, std::size_t points = 200)
    {
        GigaBankBuilder bank = simpleGigaBank(points);
        GigaInstrument model = bank.instruments[0];
        model.regions[0].regionUnityNote = 60;
        bank.instruments.clear();
        for (const BankItem& item : items) {
            GigaInstrument instrument = model;
            instrument.name = item.name;
            instrument.bank = item.bank;
            instrument.program = item.number;
            bank.instruments.push_back(instrument);
        }
        bank.write(path);
    }
    static void writeSimpleBank(const std::string& path, std::size_t points) { simpleGigaBank(points).write(path); }
    static void writeBankAtRate(const std::string& path, std::uint32_t rate, std::size_t points)
    {
        GigaBankBuilder bank = simpleGigaBank(points);
        bank.waves[0].sampleRate = rate;
        bank.write(path);
    }
    // Bytes a wave of `points` 16-bit points holds in the cache: the points and those after them.
    static constexpr std::size_t blockBytes(std::size_t points) { return 2 * (points + kExtraPoints); }
    static std::vector<std::uint8_t> entry(const std::string& file, std::uint32_t bank, std::uint32_t number)
    {
        return tivenorEntry(file, bank, number);
    }
    // The item whose sample tree lists the regions: the instrument itself.
    static plugin::BrowseNode sampleItem(const plugin::BrowseNode& instrument) { return instrument; }
    static std::uint32_t storedBank(const std::vector<std::uint8_t>& record)
    {
        // Giga records keep bank and program as 32-bit fields, so they are read as stored.
        return readField<std::uint32_t>(record.data(), tivenor::RecordOffset::bank);
    }
    static std::uint32_t storedNumber(const std::vector<std::uint8_t>& record)
    {
        return readField<std::uint32_t>(record.data(), tivenor::RecordOffset::program);
    }
};

using FormatCases = ::testing::Types<SoundFontFormatCase, GigaFormatCase>;

// Supplies the suffix that names each typed-test run.
struct FormatCaseName {
    template <typename T>
    static std::string GetName(int)
    {
        // The index argument is ignored; the name depends on the type alone.
        return std::is_same_v<T, SoundFontFormatCase> ? "SoundFont" : "Giga";
    }
};

} // namespace orlim::testing
