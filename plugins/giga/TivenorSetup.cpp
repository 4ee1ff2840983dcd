/*
 * Supplies the Giga policies that the shared setup model calls. It makes and reads records, builds
 * the bank and instrument tree from instrumentList and the sample lines from regionList, finds a
 * record's stored item in that tree, and writes a chosen item back. bankText is the key that ties
 * bank nodes to stored selections.
 */
#include "plugins/giga/TivenorSetup.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "plugins/giga/BrowseLists.h"

namespace orlim::tivenor {
namespace {

using plugin::BrowseNode;
using plugin::NodeKind;

// Keeps bank and program numbers to 0..127 for display and matching.
constexpr std::uint32_t kLow7 = 0x7F;

std::string bankText(std::uint32_t bank)
{
    char text[24];
    // Only the low 7 bits and the drum bit reach the text, so bank 5 gives "005 Bank". Banks that
    // differ only in other bits share one text and therefore one node.
    std::snprintf(text, sizeof text, "%03u%s", bank & kLow7, (bank & kDrumKitFlag) ? " Drum Bank" : " Bank");
    return text;
}

BrowseNode* bankNode(std::vector<BrowseNode>& banks, std::uint32_t bank)
{
    // Finds the node by its text, or appends one. A new node carries the bank value it was made
    // from, so each node holds the first bank met with that text.
    const std::string text = bankText(bank);
    for (BrowseNode& node : banks)
        if (node.text == text)
            return &node;
    banks.push_back({NodeKind::Bank, text, bank, bank, {}});
    return &banks.back();
}

} // namespace

std::vector<std::uint8_t> GigaSetup::newRecord(std::uint32_t position)
{
    // Every field other than length, start and relative cutoff starts at zero.
    std::vector<std::uint8_t> record(kBaseLength, 0);
    writeField<std::uint16_t>(record.data(), SourceEntryOffset::length, static_cast<std::uint16_t>(kBaseLength));
    writeField<std::uint32_t>(record.data(), SourceEntryOffset::start, position);
    writeField<std::uint16_t>(record.data(), RecordOffset::relativeCutoff, kDefaultRelativeCutoff);
    return record;
}

plugin::SetupValues GigaSetup::valuesOf(const std::vector<std::uint8_t>& record)
{
    const TivenorSettings settings = decodeRecord(reinterpret_cast<const SourceEntry*>(record.data()));
    plugin::SetupValues values;
    values.pitch = settings.pitchOffset;
    values.attenuation = settings.attenuationOffset;
    values.relativeCutoff = settings.relativeCutoff;
    // The display text of the record is used as its name.
    values.name = std::string(entryDisplayText(record.data()));
    return values;
}

std::vector<BrowseNode> GigaSetup::bankNodes(const std::string& path)
{
    std::vector<BrowseNode> banks;
    const auto list = instrumentList(path);
    if (!list)
        return banks;
    for (const InstrumentListEntry& entry : listEntries<InstrumentListEntry>(*list)) {
        BrowseNode* bank = bankNode(banks, entry.bank);
        // Only the first instrument for each masked program number is kept under a bank node. If
        // programs 3 and 131 share a bank text, only the one listed first appears.
        const std::uint32_t number = entry.program & kLow7;
        const bool listed = std::any_of(bank->children.begin(), bank->children.end(), [&](const BrowseNode& i) {
            return (static_cast<std::uint32_t>(i.data) & kLow7) == number;
        });
        if (listed)
            continue;
        // The 4-character prefix "003 " comes before the name; nameOfItem removes exactly these 4
        // characters.
        char text[8];
        std::snprintf(text, sizeof text, "%03u ", number);
        bank->children.push_back({NodeKind::Preset, text + plugin::fixedText(entry.name, sizeof entry.name),
                                  entry.program, entry.bank, {}});
    }
    return banks;
}

std::vector<std::string> GigaSetup::sampleLines(const std::string& path, const plugin::SetupChoice& choice)
{
    std::vector<std::string> lines;
    // The item's full bank and program, as bankNodes stored them, select the instrument.
    const auto list = regionList(path, static_cast<std::uint32_t>(choice.item.bank),
                                 static_cast<std::uint32_t>(choice.item.data));
    if (!list)
        return lines;
    std::set<int> roots;
    for (const RegionListEntry& region : listEntries<RegionListEntry>(*list)) {
        // Keeps the first region for each root. Regions without a root all share kNoRoot, so only
        // one of them gives a line.
        if (!roots.insert(region.rootPitch).second)
            continue;
        const std::string name = plugin::fixedText(region.waveName, sizeof region.waveName);
        lines.push_back(region.rootPitch == kNoRoot ? plugin::sampleLine(std::nullopt, name)
                                                    : plugin::sampleLine(region.rootPitch / 100, name));
    }
    // Lines are sorted as plain strings, not by pitch.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::pair<int, int> GigaSetup::storedSelection(const std::vector<BrowseNode>& banks,
                                               const std::vector<std::uint8_t>& record)
{
    const TivenorSettings settings = decodeRecord(reinterpret_cast<const SourceEntry*>(record.data()));
    const std::string text = bankText(settings.bank);
    // Bank texts are unique, so the first node with a matching text settles the answer.
    for (std::size_t b = 0; b < banks.size(); ++b) {
        if (banks[b].text != text)
            continue;
        const auto& items = banks[b].children;
        int byProgram = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Programs are compared unmasked here. An item whose own bank also matches wins at
            // once; otherwise the first item with the same program is taken.
            if (static_cast<std::uint32_t>(items[i].data) != settings.program)
                continue;
            if (static_cast<std::uint32_t>(items[i].bank) == settings.bank)
                return {static_cast<int>(b), static_cast<int>(i)};
            if (byProgram < 0)
                byProgram = static_cast<int>(i);
        }
        // A matching bank with no matching program gives {bank index, -1}.
        return {static_cast<int>(b), byProgram};
    }
    return {-1, -1};
}

std::string GigaSetup::nameOfItem(const BrowseNode& node)
{
    // Texts of 4 characters or fewer give an empty name.
    return node.text.size() > 4 ? node.text.substr(4) : std::string();
}

void GigaSetup::writeChoice(std::vector<std::uint8_t>& record, const plugin::SetupChoice& choice,
                            const plugin::SetupValues& values)
{
    // Each instrument keeps its own bank, even under a bank item it shares.
    writeField<std::uint32_t>(record.data(), RecordOffset::bank, static_cast<std::uint32_t>(choice.preset.bank));
    writeField<std::uint32_t>(record.data(), RecordOffset::program, static_cast<std::uint32_t>(choice.preset.data));
    // The relative cutoff is truncated to 16 bits when stored.
    writeField<std::uint16_t>(record.data(), RecordOffset::relativeCutoff,
                              static_cast<std::uint16_t>(values.relativeCutoff));
}

} // namespace orlim::tivenor
