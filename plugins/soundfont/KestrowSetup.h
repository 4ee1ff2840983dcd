#pragma once
// kestrow's setup without its dialog: the SoundFont policies of the shared setup
// model, and the plug-in's texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/common/SetupModel.h"
#include "plugins/soundfont/BrowseLists.h"
#include "plugins/soundfont/KestrowRecord.h"

namespace orlim::kestrow {

struct SoundFontSetup {
    // The plug-in's texts and names.
    static constexpr const char* kApplication = "Kestrow";
    static constexpr const char* kLibrarySubfolder = "soundfont";
    static constexpr const char* kAboutName = "Orlim Soundfont v2.0 Source Plugin.";
    static constexpr const char* kAboutText = "Orlim Durad SoundFont 2.0 Interface.";
    static constexpr const char* kAboutCaption = "About";
    static constexpr const char* kHelpFile = "sf2help.chm";
    static constexpr const char* kStopFirstText = "Please stop preview playing first.";
    static constexpr const char* kChangeFolderText =
        "This operation will change the directory for the SF2 files.\t\t\n"
        "That means you can only use the SF2 files in this directory! \nAre you sure?";
    static constexpr std::string_view kMessageCaption = kestrow::kMessageCaption;

    static constexpr const char* kExtension = ".sf2";
    static constexpr const char* kPluginFileName = kestrow::kPluginFileName;
    static constexpr std::size_t kBaseLength = kestrow::kBaseLength;
    static constexpr std::size_t kStoredLengthBase = 93;
    static constexpr std::size_t kBankFileOffset = RecordOffset::bankFile;
    // Reset puts the stored record's values and selection back.
    static constexpr bool kResetRestores = true;
    // A new library folder only lists its banks.
    static constexpr bool kPathReselects = false;

    static constexpr std::size_t kRelativeCutoffOffset = RecordOffset::relativeCutoff;
    // The fixed cutoff, and the cutoff mode.
    static void setOwnDefaults(std::vector<std::uint8_t>& record);
    static void readOwnValues(const std::vector<std::uint8_t>& record, plugin::SetupValues& values);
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

} // namespace orlim::kestrow
