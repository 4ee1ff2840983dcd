// The presets file effpre.bin: what the build ships, a round trip, and every way a
// file can be wrong giving a clear error and the built-in presets.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "plugin-api/Record.h"
#include "plugins/effect/EffectPresets.h"
#include "tests/support/TempDir.h"

namespace orlim::effect {
namespace {

using orlim::testing::TempDir;
using orlim::testing::writeFile;

// Packs the low 16 bits of value as two bytes, low byte first; for example 118 becomes 0x76 then
// 0x00.
std::string le16(unsigned value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// Pads the name with NULs to a 32-byte field, or cuts it to 32 bytes; a name of 32 or more
// characters keeps no terminator.
std::string name32(const std::string& name)
{
    std::string field = name;
    field.resize(32, '\0');
    return field;
}

// One preset as the file holds it: size, name, then `parameters` bytes of record.
std::string presetBytes(const std::string& name, std::size_t parameters, const EffectSettings& s = {})
{
    // The parameters are the record's bytes from offset 76 on, after the common head. The size
    // field counts the 2 size bytes, the 32 name bytes and the parameters, so 84 parameters give
    // 118.
    const std::vector<std::uint8_t> record = makeRecord(s, name, 0, 0);
    return le16(static_cast<unsigned>(34 + parameters)) + name32(name) +
           std::string(reinterpret_cast<const char*>(record.data()) + 76, parameters);
}

std::string fileBytes(const std::vector<std::string>& presets, unsigned count, const char* magic = "EFPR",
                      unsigned version = 1)
{
    // The head is 4 magic bytes, then the version and the preset count, two bytes each. The count
    // is passed on its own so a case can disagree with the presets that follow.
    std::string bytes = std::string(magic, 4) + le16(version) + le16(count);
    for (const std::string& p : presets)
        bytes += p;
    return bytes;
}

// Differs from the defaults both in the built-in part (the tremolo switch) and in the echo part,
// so a test can tell which part a shorter preset kept.
EffectSettings echoSettings()
{
    EffectSettings s;
    s.effects = kEffectEcho;
    s.echoTime = 120;
    s.switches = BuiltInEffect::kSwitchTremolo;
    return s;
}

TEST(EffectPresets, TheShippedFileHoldsTheBuiltInPresets)
{
    // The shipped file must match the built-in list entry for entry, and the list must start with
    // "Plain" at default settings.
    const PresetList list = readPresetFile(programFolder() + "/effpre.bin");
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.presets, builtInPresets());
    EXPECT_EQ(builtInPresets().front().name, "Plain");
    EXPECT_EQ(builtInPresets().front().settings, EffectSettings{});
    EXPECT_EQ(installedPresetFile(), installationFolder() + "/effpre.bin");
}

TEST(EffectPresets, WrittenPresetsReadBackWithTheirNamesAndSettings)
{
    TempDir dir;
    // 31 characters is the longest name that still leaves room for its terminator in the 32-byte
    // field.
    const std::vector<Preset> presets = {{"Wide", echoSettings()}, {std::string(31, 'n'), {}}};
    ASSERT_TRUE(writePresetFile(dir.file("p.bin"), presets));
    const PresetList list = readPresetFile(dir.file("p.bin"));
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.presets, presets);
}

TEST(EffectPresets, APresetOfTheBuiltInParametersAloneHasNoEchoOrReverb)
{
    TempDir dir;
    // 68 parameters cover offsets 76 to 143 and stop just before the effects byte at 144. The
    // switches survive while the echo bits and values fall back to the defaults.
    writeFile(dir.file("p.bin"), fileBytes({presetBytes("Old", 68, echoSettings())}, 1));
    const PresetList list = readPresetFile(dir.file("p.bin"));
    ASSERT_EQ(list.error, "");
    ASSERT_EQ(list.presets.size(), 1u);
    EXPECT_EQ(list.presets[0].settings.switches, BuiltInEffect::kSwitchTremolo);
    EXPECT_EQ(list.presets[0].settings.effects, 0);
}

TEST(EffectPresets, ValuesOutsideTheirRangesAreBroughtIn)
{
    TempDir dir;
    EffectSettings wild;
    wild.echoFeedback = 5000;
    wild.vibratoDepth = 30000;
    // 84 parameters span offsets 76 to 159, the whole record, so both out-of-range values reach
    // the reader, which clamps them.
    writeFile(dir.file("p.bin"), fileBytes({presetBytes("Wild", 84, wild)}, 1));
    const PresetList list = readPresetFile(dir.file("p.bin"));
    ASSERT_EQ(list.presets.size(), 1u);
    EXPECT_EQ(list.presets[0].settings, wild.clamped());
}

TEST(EffectPresets, ABrokenFileGivesAClearErrorAndTheBuiltInPresets)
{
    // `good` carries all 84 parameters. `unterminated` overwrites its 32 name bytes, offsets 2 to
    // 33, with 'x'.
    const std::string good = presetBytes("Good", 84);
    std::string unterminated = good;
    for (std::size_t i = 2; i < 34; ++i)
        unterminated[i] = 'x';
    // Each case is a one-preset file with a single thing wrong. 67 parameters is one short of the
    // built-in part, and a size of 119 declares 85 parameters, one more than the layout holds.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"only part of the head", "EFPR\x01"},
        {"another magic", fileBytes({good}, 1, "RIFF")},
        {"another version", fileBytes({good}, 1, "EFPR", 2)},
        {"no presets", fileBytes({}, 0)},
        {"more presets than allowed", fileBytes({good}, 65)},
        {"fewer presets than counted", fileBytes({good}, 2)},
        {"a preset cut short", fileBytes({good.substr(0, 60)}, 1)},
        {"a preset smaller than the built-in parameters", fileBytes({presetBytes("Small", 67)}, 1)},
        {"a preset larger than the layout", fileBytes({le16(119) + name32("Large") + std::string(85, '\0')}, 1)},
        {"an empty name", fileBytes({presetBytes("", 84)}, 1)},
        {"a name without its terminator", fileBytes({unterminated}, 1)},
        {"bytes after the last preset", fileBytes({good}, 1) + "extra"},
    };
    TempDir dir;
    const std::string path = dir.file("effpre.bin");
    // The same path is reused so that every case must produce the same message and fall back to
    // the built-in list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.bytes);
        const PresetList list = readPresetFile(path);
        EXPECT_EQ(list.error, "The effect presets file " + path + " is damaged; the built-in presets are used instead.");
        EXPECT_EQ(list.presets, builtInPresets());
    }
    // Shows that `good` alone is accepted, so each case above fails because of its own change.
    writeFile(path, fileBytes({good}, 1));
    EXPECT_EQ(readPresetFile(path).error, "") << "the good preset alone";
}

TEST(EffectPresets, AMissingFileGivesAClearErrorAndTheBuiltInPresets)
{
    TempDir dir;
    const PresetList list = readPresetFile(dir.file("none.bin"));
    // A missing file gets its own message, distinct from the one for a damaged file.
    EXPECT_EQ(list.error, "Can't open the effect presets file " + dir.file("none.bin") +
                              "; the built-in presets are used instead.");
    EXPECT_EQ(list.presets, builtInPresets());
}

TEST(EffectPresets, APresetIsNamedBySettingsEqualToIt)
{
    const std::vector<Preset>& presets = builtInPresets();
    // A preset's name is found only when the settings are equal to it. Moving echoTime by one
    // already gives "Custom".
    EXPECT_EQ(presetNameOf(presets, EffectSettings{}), "Plain");
    EXPECT_EQ(presetNameOf(presets, presets.back().settings), presets.back().name);
    EffectSettings changed = presets.back().settings;
    ++changed.echoTime;
    EXPECT_EQ(presetNameOf(presets, changed), "Custom");
}

} // namespace
} // namespace orlim::effect
