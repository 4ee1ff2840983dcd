#pragma once
// tivenor's setup without its dialog: the Giga policies of the shared setup model, and
// the plug-in's texts.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plugins/common/SetupModel.h"
#include "plugins/giga/TivenorRecord.h"

namespace orlim::tivenor {

struct GigaSetup {
    static constexpr const char* kExtension = ".gig";
    static constexpr const char* kPluginFileName = tivenor::kPluginFileName;
    static constexpr std::size_t kBaseLength = tivenor::kBaseLength;
    static constexpr std::size_t kStoredLengthBase = tivenor::kStoredLengthBase;
    static constexpr std::size_t kBankFileOffset = RecordOffset::bankFile;
    // Reset has no action.
    static constexpr bool kResetRestores = false;
    // A new library folder selects the record's file, bank and instrument again.
    static constexpr bool kPathReselects = true;

    static std::vector<std::uint8_t> newRecord(std::uint32_t position);
    static plugin::SetupValues valuesOf(const std::vector<std::uint8_t>& record);
    // One bank item per text ("000 Bank", "000 Drum Bank" by the low 7 bits and the
    // drum bit), carrying the first bank's value; under it each program number once,
    // every instrument item carrying its own full bank.
    static std::vector<plugin::BrowseNode> bankNodes(const std::string& path);
    // One line per distinct root of the instrument's regions, sorted.
    static std::vector<std::string> sampleLines(const std::string& path, const plugin::SetupChoice& choice);
    // The bank item by the low 7 bits and the drum bit; the instrument by program,
    // its own bank preferred.
    static std::pair<int, int> storedSelection(const std::vector<plugin::BrowseNode>& banks,
                                               const std::vector<std::uint8_t>& record);
    static bool choosable(plugin::NodeKind kind) { return kind == plugin::NodeKind::Preset; }
    // The item's text after its number.
    static std::string nameOfItem(const plugin::BrowseNode& node);
    static void writeChoice(std::vector<std::uint8_t>& record, const plugin::SetupChoice& choice,
                            const plugin::SetupValues& values);
};

using TivenorSetupModel = plugin::SetupModel<GigaSetup>;

// The plug-in's texts.
inline constexpr const char* kApplication = "Tivenor";
inline constexpr const char* kLibrarySubfolder = "giga";
inline constexpr const char* kAboutName = "Orlim Giga Source Plugin V1.0 testing.";
inline constexpr const char* kAboutText = "Orlim Durad Giga Source Interface.";
inline constexpr const char* kAboutCaption = "Dialog";
inline constexpr const char* kHelpFile = "gigahelp.chm";
inline constexpr const char* kStopFirstText = "Please stop previewing first.";
inline constexpr const char* kChangeFolderText =
    "This operation will change the directory for the GIG files.\t\t\n"
    "That means you can only use the GIG files in this directory! \nAre you sure?";

} // namespace orlim::tivenor
