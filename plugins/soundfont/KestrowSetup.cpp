/*
 * Supplies the SoundFont policies the shared setup model calls. It lays out a fresh record,
 * decodes a stored record into dialog values, and builds the bank, preset and instrument tree and
 * the sample lines from the list blocks in BrowseLists. It also finds the stored bank and preset
 * in that tree and writes the dialog's choice back into the record. Banks and presets are matched
 * by the number at the start of each node's text, so bankText and presetText must keep that number
 * first.
 */
#include "plugins/soundfont/KestrowSetup.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "plugins/soundfont/BrowseLists.h"

namespace orlim::kestrow {
namespace {

using plugin::BrowseNode;
using plugin::NodeKind;

// kDrumBank gets its own label; other banks are padded to three digits, so 5 gives "005 Bank".
std::string bankText(int bank)
{
    if (bank == kDrumBank)
        return "128 Drum Bank";
    char text[16];
    std::snprintf(text, sizeof text, "%03d Bank", bank);
    return text;
}

// Prefixes the 20-byte name, read as fixed text, with the three-digit preset number and a space,
// so 7 and "Piano" give "007 Piano".
std::string presetText(int preset, const char (&name)[20])
{
    char number[8];
    std::snprintf(number, sizeof number, "%03d ", preset);
    return number + plugin::fixedText(name, sizeof name);
}

// Finds the bank node by its text or appends a new one. The returned pointer points into banks, so
// it is only valid until banks grows again.
BrowseNode* bankNode(std::vector<BrowseNode>& banks, int bank)
{
    const std::string text = bankText(bank);
    for (BrowseNode& node : banks)
        if (node.text == text)
            return &node;
    banks.push_back({NodeKind::Bank, text, bank, bank, {}});
    return &banks.back();
}

// Each instrument node carries its preset bag index as data, which sampleLines later hands to
// zoneList; a failed list gives a preset with no children.
std::vector<BrowseNode> instrumentNodes(const std::string& path, std::uint32_t presetIndex)
{
    std::vector<BrowseNode> nodes;
    if (const auto list = instrumentList(path, presetIndex))
        for (const InstrumentListEntry& entry : listEntries<InstrumentListEntry>(*list))
            nodes.push_back({NodeKind::Instrument, plugin::fixedText(entry.name, sizeof entry.name), entry.bagIndex, 0, {}});
    return nodes;
}

} // namespace

// The record starts as kBaseLength zero bytes, then gets its length, its start position and the
// two default cutoffs.
std::vector<std::uint8_t> SoundFontSetup::newRecord(std::uint32_t position)
{
    std::vector<std::uint8_t> record(kBaseLength, 0);
    writeField<std::uint16_t>(record.data(), SourceEntryOffset::length, static_cast<std::uint16_t>(kBaseLength));
    writeField<std::uint32_t>(record.data(), SourceEntryOffset::start, position);
    writeField<std::uint16_t>(record.data(), RecordOffset::relativeCutoff, kDefaultRelativeCutoff);
    writeField<std::uint16_t>(record.data(), RecordOffset::fixedCutoff, kDefaultFixedCutoff);
    return record;
}

plugin::SetupValues SoundFontSetup::valuesOf(const std::vector<std::uint8_t>& record)
{
    const KestrowSettings settings = decodeRecord(reinterpret_cast<const SourceEntry*>(record.data()));
    plugin::SetupValues values;
    values.pitch = settings.pitchOffset;
    values.attenuation = settings.attenuationOffset;
    values.relativeCutoff = settings.relativeCutoff;
    values.fixedCutoff = settings.fixedCutoff;
    // Default wins when both bits are set; with neither bit set the mode is Float.
    values.cutoffMode = (settings.cutoffMode & kCutoffDefault) ? plugin::CutoffMode::Default
                        : (settings.cutoffMode & kCutoffFixed) ? plugin::CutoffMode::Fixed
                                                               : plugin::CutoffMode::Float;
    values.name = std::string(entryDisplayText(record.data()));
    return values;
}

std::vector<BrowseNode> SoundFontSetup::bankNodes(const std::string& path)
{
    std::vector<BrowseNode> banks;
    const auto list = presetList(path);
    if (!list)
        return banks;
    std::vector<PresetListEntry> presets = listEntries<PresetListEntry>(*list);
    // The last record only ends the list.
    if (!presets.empty())
        presets.pop_back();
    for (const PresetListEntry& entry : presets) {
        // Banks above kDrumBank are left out of the tree.
        if (entry.bank > kDrumBank)
            continue;
        BrowseNode* bank = bankNode(banks, entry.bank);
        // A preset number already under this bank keeps the first record that had it; later
        // records with the same number are dropped.
        const bool listed = std::any_of(bank->children.begin(), bank->children.end(),
                                        [&](const BrowseNode& p) { return plugin::leadingNumber(p.text) == entry.preset; });
        if (!listed)
            bank->children.push_back({NodeKind::Preset, presetText(entry.preset, entry.name), entry.recordIndex,
                                      entry.bank, instrumentNodes(path, entry.recordIndex)});
    }
    return banks;
}

std::vector<std::string> SoundFontSetup::sampleLines(const std::string& path, const plugin::SetupChoice& choice)
{
    std::vector<std::string> lines;
    // Only instruments have zones to list; any other choice gives no lines.
    if (choice.item.kind != NodeKind::Instrument)
        return lines;
    const auto list = zoneList(path, static_cast<std::uint32_t>(choice.item.data));
    if (!list)
        return lines;
    std::set<int> keys;
    for (const ZoneListEntry& zone : listEntries<ZoneListEntry>(*list)) {
        // Root pitch is in cents, so 6000 and 6050 both give key 60, and only the first such
        // zone's sample is shown.
        const int key = zone.rootPitch / 100;
        if (keys.insert(key).second)
            lines.push_back(plugin::sampleLine(key, plugin::fixedText(zone.sampleName, sizeof zone.sampleName)));
    }
    // The lines are sorted as text, so their order follows sampleLine's format rather than the
    // order the zones came in.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Returns the tree positions of the record's stored bank and preset. A bank found without the
// preset gives (b, -1), and no matching bank gives (-1, -1).
std::pair<int, int> SoundFontSetup::storedSelection(const std::vector<BrowseNode>& banks,
                                                    const std::vector<std::uint8_t>& record)
{
    const KestrowSettings settings = decodeRecord(reinterpret_cast<const SourceEntry*>(record.data()));
    for (std::size_t b = 0; b < banks.size(); ++b) {
        if (plugin::leadingNumber(banks[b].text) != settings.bank)
            continue;
        const auto& presets = banks[b].children;
        for (std::size_t p = 0; p < presets.size(); ++p)
            if (plugin::leadingNumber(presets[p].text) == settings.preset)
                return {static_cast<int>(b), static_cast<int>(p)};
        return {static_cast<int>(b), -1};
    }
    return {-1, -1};
}

void SoundFontSetup::writeChoice(std::vector<std::uint8_t>& record, const plugin::SetupChoice& choice,
                                 const plugin::SetupValues& values)
{
    // Float is stored as 0, with neither mode bit set.
    std::int16_t mode = 0;
    if (values.cutoffMode == plugin::CutoffMode::Default)
        mode = kCutoffDefault;
    else if (values.cutoffMode == plugin::CutoffMode::Fixed)
        mode = kCutoffFixed;
    // Bank and preset come from the chosen nodes' leading numbers, not from their data fields,
    // matching how storedSelection finds them again.
    writeField<std::int16_t>(record.data(), RecordOffset::bank,
                             static_cast<std::int16_t>(plugin::leadingNumber(choice.bank.text)));
    writeField<std::int16_t>(record.data(), RecordOffset::preset,
                             static_cast<std::int16_t>(plugin::leadingNumber(choice.preset.text)));
    writeField<std::uint16_t>(record.data(), RecordOffset::relativeCutoff,
                              static_cast<std::uint16_t>(values.relativeCutoff));
    writeField<std::uint16_t>(record.data(), RecordOffset::fixedCutoff, static_cast<std::uint16_t>(values.fixedCutoff));
    writeField<std::int16_t>(record.data(), RecordOffset::cutoffMode, mode);
}

} // namespace orlim::kestrow
