/*
 * Reads, writes and names effect presets. readPresets tries readWhole, which checks the file head,
 * reads each preset through readPreset and then requires the end of the file. Any failure gives
 * nothing, and readPresets falls back to a copy of the built-in presets together with an error
 * text. writePresetFile turns each preset into a full record with makeRecord and stores the bytes
 * after its entry head. The built-in list is made once, on the first call of builtInPresets.
 */
#include "plugins/effect/EffectPresets.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/FileIO.h"
#include "platform/Files.h"
#include "plugin-api/Record.h"

namespace orlim::effect {
namespace {

constexpr char kMagic[4] = {'E', 'F', 'P', 'R'};
constexpr std::uint16_t kFileVersion = 1;
// Four bytes of magic, then the uint16 version, then the uint16 preset count.
constexpr std::size_t kFileHeadSize = 8;

// Each built-in starts from default-constructed settings, so it differs from them only in what its
// lambda sets; "Plain" sets nothing.
Preset preset(const char* name, void (*shape)(EffectSettings&))
{
    Preset p{name, {}};
    shape(p.settings);
    return p;
}

std::vector<Preset> makeBuiltInPresets()
{
    using BuiltInEffect::kSwitchHarmonicGains;
    using BuiltInEffect::kSwitchLevelOffset;
    using BuiltInEffect::kSwitchSmoothing;
    using BuiltInEffect::kSwitchTremolo;
    using BuiltInEffect::kSwitchVibrato;
    return {
        preset("Plain", [](EffectSettings&) {}),
        preset("Vibrato",
               [](EffectSettings& s) {
                   s.switches = kSwitchVibrato;
                   s.vibratoDelay = 8820;
                   s.vibratoRate = 5500;
                   s.vibratoDepth = 25;
               }),
        preset("Tremolo",
               [](EffectSettings& s) {
                   s.switches = kSwitchTremolo;
                   s.tremoloRate = 4000;
                   s.tremoloDepth = 40;
               }),
        preset("Mellow",
               [](EffectSettings& s) {
                   s.switches = kSwitchHarmonicGains | kSwitchSmoothing;
                   // Harmonic m gets -20 * m: 0, -20, -40 and so on.
                   for (std::size_t m = 0; m < kHarmonics; ++m)
                       s.harmonicGains[m] = static_cast<std::int16_t>(-20 * static_cast<int>(m));
                   s.smoothingWidth = 200;
               }),
        preset("Bright",
               [](EffectSettings& s) {
                   s.switches = kSwitchHarmonicGains;
                   // Harmonic m gets 10 * m capped at 60: 0, 10, ..., 60, then 60 for each later
                   // harmonic.
                   for (std::size_t m = 0; m < kHarmonics; ++m)
                       s.harmonicGains[m] = static_cast<std::int16_t>(std::min<int>(10 * static_cast<int>(m), 60));
               }),
        preset("Soft",
               [](EffectSettings& s) {
                   s.switches = kSwitchLevelOffset | kSwitchSmoothing;
                   s.levelOffset = -60;
                   s.smoothingBlendIn = 30;
                   s.smoothingWidth = 200;
               }),
        preset("Echo",
               [](EffectSettings& s) {
                   s.effects = kEffectEcho;
                   s.echoTime = 300;
                   s.echoFeedback = 450;
                   s.echoMix = 400;
               }),
        preset("Slapback",
               [](EffectSettings& s) {
                   s.effects = kEffectEcho;
                   s.echoTime = 90;
                   s.echoFeedback = 0;
                   s.echoMix = 500;
               }),
        preset("Small Room",
               [](EffectSettings& s) {
                   s.effects = kEffectReverb;
                   s.reverbRoom = 250;
                   s.reverbDamping = 600;
                   s.reverbMix = 250;
               }),
        preset("Hall",
               [](EffectSettings& s) {
                   s.effects = kEffectReverb;
                   s.reverbRoom = 900;
                   s.reverbDamping = 350;
                   s.reverbMix = 400;
               }),
        preset("Echo Hall",
               [](EffectSettings& s) {
                   s.effects = kEffectEcho | kEffectReverb;
                   s.echoTime = 375;
                   s.echoFeedback = 350;
                   s.echoMix = 300;
                   s.reverbRoom = 700;
                   s.reverbDamping = 500;
                   s.reverbMix = 300;
               }),
    };
}

bool readExactly(FileReader& file, void* data, std::size_t count)
{
    // A short read, as at the end of the file, counts as a failure.
    return file.read(data, count) == count;
}

std::optional<std::uint16_t> read16(FileReader& file)
{
    std::uint8_t bytes[2];
    if (!readExactly(file, bytes, sizeof bytes))
        return std::nullopt;
    return readField<std::uint16_t>(bytes, 0);
}

// One preset at the reader's position, or nothing when it breaks the layout.
std::optional<Preset> readPreset(FileReader& file)
{
    const auto size = read16(file);
    // Bounding the size also bounds the parameter bytes read below. They are at most kRecordLength
    // - kEntryHeadSize, so the read at record + kEntryHeadSize stays inside record. They are at
    // least enough for the built-in parameters.
    if (!size || *size < kMinPresetSize || *size > kMaxPresetSize)
        return std::nullopt;
    char name[kNameFieldSize];
    if (!readExactly(file, name, sizeof name))
        return std::nullopt;
    const std::string_view text = nameField(name, 0);
    // A name that is empty, or that fills all kNameFieldSize bytes and leaves no terminator, fails
    // the preset.
    if (text.empty() || text.size() == kNameFieldSize)
        return std::nullopt;
    // The stored bytes become a record of their length, so a preset of the built-in
    // parameters alone reads as one without echo and reverb.
    std::uint8_t record[kRecordLength] = {};
    const std::size_t parameters = *size - kPresetHeadSize;
    // Example: size 102 leaves 68 parameter bytes, so the length field says the entry head plus
    // 68. That is under kRecordLength, so settingsOf returns before the echo and reverb fields and
    // never reads the zeroed rest of record.
    writeField<std::uint16_t>(record, EffectEntryOffset::length, static_cast<std::uint16_t>(kEntryHeadSize + parameters));
    if (!readExactly(file, record + kEntryHeadSize, parameters))
        return std::nullopt;
    // Values outside their ranges are kept but clamped, not rejected.
    return Preset{std::string(text), settingsOf(record).clamped()};
}

std::optional<std::vector<Preset>> readWhole(FileReader& file)
{
    char magic[sizeof kMagic];
    if (!readExactly(file, magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const auto version = read16(file);
    const auto count = read16(file);
    // An unreadable version is an empty optional, which compares unequal to kFileVersion and so
    // also fails here. A count of 0 or above kMaxPresets fails too.
    if (version != kFileVersion || !count || *count == 0 || *count > kMaxPresets)
        return std::nullopt;
    std::vector<Preset> presets;
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto p = readPreset(file);
        if (!p)
            return std::nullopt;
        presets.push_back(std::move(*p));
    }
    // Any bytes after the last preset make the whole file unusable.
    if (file.tell() != file.size())
        return std::nullopt;
    return presets;
}

} // namespace

const std::vector<Preset>& builtInPresets()
{
    // Built on the first call; C++ runs this initialisation once even across threads.
    static const std::vector<Preset> presets = makeBuiltInPresets();
    return presets;
}

PresetList readPresets(FileReader& file, const std::string& path)
{
    if (auto presets = readWhole(file))
        return {std::move(*presets), {}};
    return {builtInPresets(), "The effect presets file " + path + " is damaged; the built-in presets are used instead."};
}

PresetList readPresetFile(const std::string& path)
{
    FileReader file;
    if (!file.open(path))
        return {builtInPresets(), "Can't open the effect presets file " + path + "; the built-in presets are used instead."};
    return readPresets(file, path);
}

bool writePresetFile(const std::string& path, const std::vector<Preset>& presets)
{
    // This is the same 1..kMaxPresets count the reader requires; a list outside it returns before
    // any file is created.
    if (presets.empty() || presets.size() > kMaxPresets)
        return false;
    FileWriter file;
    if (!file.create(path))
        return false;
    std::uint8_t head[kFileHeadSize];
    std::memcpy(head, kMagic, sizeof kMagic);
    writeField<std::uint16_t>(head, 4, kFileVersion);
    writeField<std::uint16_t>(head, 6, static_cast<std::uint16_t>(presets.size()));
    file.write(head, sizeof head);
    for (const Preset& p : presets) {
        // Start and ticks are passed as 0. Of the record, only the bytes from kEntryHeadSize on
        // reach the file.
        const std::vector<std::uint8_t> record = makeRecord(p.settings, p.name, 0, 0);
        std::uint8_t presetHead[kPresetHeadSize];
        // Every preset is stored at full size. makeRecord gives kRecordLength bytes, so the
        // parameter part is kMaxPresetSize - kPresetHeadSize bytes, which matches this size field
        // and includes echo and reverb.
        writeField<std::uint16_t>(presetHead, 0, static_cast<std::uint16_t>(kMaxPresetSize));
        setNameField(presetHead, 2, p.name);
        file.write(presetHead, sizeof presetHead);
        file.write(record.data() + kEntryHeadSize, record.size() - kEntryHeadSize);
    }
    return file.commit();
}

std::string installedPresetFile()
{
    return installedFilePath(kPresetFileName);
}

std::string presetNameOf(const std::vector<Preset>& presets, const EffectSettings& settings)
{
    // Compares every settings field. With duplicate settings the earlier preset's name wins, and
    // an empty list gives "Custom".
    for (const Preset& p : presets)
        if (p.settings == settings)
            return p.name;
    return "Custom";
}

} // namespace orlim::effect
