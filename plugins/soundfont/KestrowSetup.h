#pragma once
// kestrow's setup without its dialog: the SoundFont policies of the shared setup
// model, and the plug-in's texts.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plugins/common/SetupModel.h"
#include "plugins/soundfont/KestrowRecord.h"

namespace orlim::kestrow {

struct SoundFontSetup {
    static constexpr const char* kExtension = ".sf2";
    static constexpr const char* kPluginFileName = kestrow::kPluginFileName;
    static constexpr std::size_t kBaseLength = kestrow::kBaseLength;
    static constexpr std::size_t kStoredLengthBase = 93;
    static constexpr std::size_t kBankFileOffset = RecordOffset::bankFile;
    // Reset puts the stored record's values and selection back.
    static constexpr bool kResetRestores = true;
    // A new library folder only lists its banks.
    static constexpr bool kPathReselects = false;

    static std::vector<std::uint8_t> newRecord(std::uint32_t position);
    static plugin::SetupValues valuesOf(const std::vector<std::uint8_t>& record);
    // Banks up to 128 ("128 Drum Bank"), each preset number once per bank, the terminal
    // record left out; under each preset its instruments.
    static std::vector<plugin::BrowseNode> bankNodes(const std::string& path);
    // For an instrument: one line per distinct root key of its zones, sorted.
    static std::vector<std::string> sampleLines(const std::string& path, const plugin::SetupChoice& choice);
    static std::pair<int, int> storedSelection(const std::vector<plugin::BrowseNode>& banks,
                                               const std::vector<std::uint8_t>& record);
    static bool choosable(plugin::NodeKind kind)
    {
        return kind == plugin::NodeKind::Preset || kind == plugin::NodeKind::Instrument;
    }
    static std::string nameOfItem(const plugin::BrowseNode& node) { return node.text; }
    static void writeChoice(std::vector<std::uint8_t>& record, const plugin::SetupChoice& choice,
                            const plugin::SetupValues& values);
};

using KestrowSetupModel = plugin::SetupModel<SoundFontSetup>;

// The plug-in's texts.
inline constexpr const char* kApplication = "Kestrow";
inline constexpr const char* kLibrarySubfolder = "soundfont";
inline constexpr const char* kAboutName = "Orlim Soundfont v2.0 Source Plugin.";
inline constexpr const char* kAboutText = "Orlim Durad SoundFont 2.0 Interface.";
inline constexpr const char* kAboutCaption = "About";
inline constexpr const char* kHelpFile = "sf2help.chm";
inline constexpr const char* kStopFirstText = "Please stop preview playing first.";
inline constexpr const char* kChangeFolderText =
    "This operation will change the directory for the SF2 files.\t\t\n"
    "That means you can only use the SF2 files in this directory! \nAre you sure?";

} // namespace orlim::kestrow
