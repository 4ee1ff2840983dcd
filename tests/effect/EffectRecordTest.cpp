// effect.dll's record as the dialog's model makes it: every field at its offset, a
// round trip through the bytes, and what shorter or foreign records read as.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "plugin-api/Record.h"
#include "plugins/effect/EffectRecord.h"

namespace orlim::effect {
namespace {

// Settings whose every value differs from the defaults and from each other.
EffectSettings distinctSettings()
{
    // The gains run -11, -18, -25 and on, seven apart, so no two fields share a value.
    EffectSettings s;
    s.switches = 0x1F;
    for (std::size_t m = 0; m < kHarmonics; ++m)
        s.harmonicGains[m] = static_cast<std::int16_t>(-11 - 7 * static_cast<int>(m));
    s.levelOffset = -123;
    s.vibratoDelay = 1001;
    s.vibratoRate = 5002;
    s.vibratoDepth = 33;
    s.tremoloDelay = 2003;
    s.tremoloRate = 4004;
    s.tremoloDepth = 44;
    s.smoothingBlendIn = 55;
    s.smoothingWidth = 166;
    s.effects = kEffectEcho | kEffectReverb;
    s.echoTime = 321;
    s.echoFeedback = 432;
    s.echoMix = 543;
    s.reverbRoom = 654;
    s.reverbDamping = 765;
    s.reverbMix = 876;
    return s;
}

TEST(EffectRecord, EveryFieldLiesAtItsOffset)
{
    const EffectSettings s = distinctSettings();
    // 96 and 384 must land at offsets 4 and 8. The record names "effect.dll" at 12 and the preset
    // at 44.
    const std::vector<std::uint8_t> record = makeRecord(s, "Echo Hall", 96, 384);
    ASSERT_EQ(record.size(), kRecordLength);
    const std::uint8_t* r = record.data();
    EXPECT_EQ(recordLength(r), kRecordLength);
    EXPECT_EQ(readField<std::uint16_t>(r, 2), 0);
    EXPECT_EQ(readField<std::uint32_t>(r, 4), 96u);
    EXPECT_EQ(readField<std::uint32_t>(r, 8), 384u);
    EXPECT_EQ(nameField(r, 12), "effect.dll");
    EXPECT_EQ(nameField(r, 44), "Echo Hall");
    EXPECT_EQ(r[76], 0x1F);
    // The 25 bytes between the switches byte and the first gain stay zero.
    for (std::size_t offset = 77; offset < 102; ++offset)
        EXPECT_EQ(r[offset], 0) << offset;
    for (std::size_t m = 0; m < kHarmonics; ++m)
        EXPECT_EQ(readField<std::int16_t>(r, 102 + 2 * m), s.harmonicGains[m]) << m;
    // With the gains filling offsets 102 to 123, the slot at 124 is left at zero.
    EXPECT_EQ(readField<std::int16_t>(r, 124), 0) << "the twelfth gain";
    const struct {
        std::size_t offset;
        int value;
    } fields16[] = {{126, -123}, {128, 1001}, {130, 5002}, {132, 33}, {134, 2003}, {136, 4004}, {138, 44},
                    {140, 55},   {142, 166}};
    for (const auto& f : fields16)
        EXPECT_EQ(readField<std::int16_t>(r, f.offset), f.value) << f.offset;
    // Offset 144 holds the effect bits and offset 145 must read 1.
    EXPECT_EQ(r[144], kEffectEcho | kEffectReverb);
    EXPECT_EQ(r[145], 1);
    const struct {
        std::size_t offset;
        unsigned value;
    } fieldsU16[] = {{146, 321}, {148, 432}, {150, 543}, {152, 654}, {154, 765}, {156, 876}, {158, 0}};
    for (const auto& f : fieldsU16)
        EXPECT_EQ(readField<std::uint16_t>(r, f.offset), f.value) << f.offset;
}

TEST(EffectRecord, SettingsSurviveARoundTripThroughTheRecord)
{
    // Both the defaults and a setting with every field distinct must come back unchanged.
    for (const EffectSettings& s : {EffectSettings{}, distinctSettings()})
        EXPECT_EQ(settingsOf(makeRecord(s, "x", 0, 0).data()), s);
}

TEST(EffectRecord, ShorterAndForeignRecordsCarryNoEchoOrReverb)
{
    const EffectSettings s = distinctSettings();
    // Keeps the built-in part of `s` and puts the echo and reverb fields back to their defaults.
    EffectSettings builtInOnly = s;
    builtInOnly.effects = EffectSettings{}.effects;
    builtInOnly.echoTime = EffectSettings{}.echoTime;
    builtInOnly.echoFeedback = EffectSettings{}.echoFeedback;
    builtInOnly.echoMix = EffectSettings{}.echoMix;
    builtInOnly.reverbRoom = EffectSettings{}.reverbRoom;
    builtInOnly.reverbDamping = EffectSettings{}.reverbDamping;
    builtInOnly.reverbMix = EffectSettings{}.reverbMix;

    std::vector<std::uint8_t> record = makeRecord(s, "x", 0, 0);
    // A length of 144 ends the record just before the effect bits, so only the echo and reverb
    // fields are lost.
    writeField<std::uint16_t>(record.data(), 0, 144);
    EXPECT_EQ(settingsOf(record.data()), builtInOnly) << "144 bytes";
    // 143 cuts into smoothingWidth at 142. Then the whole record reads as defaults, not just that
    // one field.
    writeField<std::uint16_t>(record.data(), 0, 143);
    EXPECT_EQ(settingsOf(record.data()), EffectSettings{}) << "143 bytes";
    // The record is rebuilt because the length field was overwritten above.
    record = makeRecord(s, "x", 0, 0);
    // At full length, a layout byte of 2 still keeps only the built-in part.
    record[EffectOffset::layout] = 2;
    EXPECT_EQ(settingsOf(record.data()), builtInOnly) << "a later layout";
}

TEST(EffectRecord, ClampingBringsEveryValueIntoItsRange)
{
    EffectSettings wild;
    wild.harmonicGains.fill(-32768);
    wild.levelOffset = 32767;
    wild.vibratoDelay = -5;
    wild.vibratoRate = -1;
    wild.vibratoDepth = 32767;
    wild.tremoloDelay = -32768;
    wild.tremoloRate = 32767;
    wild.tremoloDepth = -7;
    wild.smoothingBlendIn = -1;
    wild.smoothingWidth = 32767;
    wild.echoTime = 0;
    wild.echoFeedback = 65535;
    wild.echoMix = 65535;
    wild.reverbRoom = 1001;
    wild.reverbDamping = 65535;
    wild.reverbMix = 60000;
    // Values below their minimum rise to it and values above their maximum fall to it. echoTime
    // never goes below 1 and echoFeedback never above 900.
    const EffectSettings c = wild.clamped();
    EXPECT_EQ(c.harmonicGains[0], Ranges::harmonicGain.min);
    EXPECT_EQ(c.levelOffset, Ranges::levelOffset.max);
    EXPECT_EQ(c.vibratoDelay, 0);
    EXPECT_EQ(c.vibratoRate, 0);
    EXPECT_EQ(c.vibratoDepth, Ranges::vibratoDepth.max);
    EXPECT_EQ(c.tremoloDelay, 0);
    EXPECT_EQ(c.tremoloRate, Ranges::rate.max);
    EXPECT_EQ(c.tremoloDepth, 0);
    EXPECT_EQ(c.smoothingBlendIn, 0);
    EXPECT_EQ(c.smoothingWidth, Ranges::smoothingWidth.max);
    EXPECT_EQ(c.echoTime, 1);
    EXPECT_EQ(c.echoFeedback, 900);
    EXPECT_EQ(c.echoMix, 1000);
    EXPECT_EQ(c.reverbRoom, 1000);
    EXPECT_EQ(c.reverbDamping, 1000);
    EXPECT_EQ(c.reverbMix, 1000);
    // Settings already within range pass through clamping unchanged.
    EXPECT_EQ(distinctSettings().clamped(), distinctSettings());
}

} // namespace
} // namespace orlim::effect
