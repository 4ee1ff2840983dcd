/*
 * Converts between EffectSettings and the byte record of an effect entry, and brings settings into
 * their ranges. makeRecord lays out a full kRecordLength record with the current layout byte, so
 * settingsOf reads every parameter of its result back. settingsOf also accepts shorter records and
 * reads in two stages. It first reads the built-in parameters when the record is long enough for
 * them. It then reads echo and reverb only for a full-length record of this layout.
 */
#include "plugins/effect/EffectRecord.h"

#include "plugin-api/Record.h"

namespace orlim::effect {
namespace {

std::int16_t clamp16(const Range& range, std::int16_t value)
{
    return static_cast<std::int16_t>(range.clamp(value));
}

std::uint16_t clampU16(const Range& range, std::uint16_t value)
{
    return static_cast<std::uint16_t>(range.clamp(value));
}

} // namespace

EffectSettings EffectSettings::clamped() const
{
    EffectSettings c = *this;
    // Only the numeric parameters are clamped; switches and effects pass through unchanged. Both
    // delays share Ranges::delay, and the echo mix, room, damping and reverb mix share
    // Ranges::perMille.
    for (std::int16_t& gain : c.harmonicGains)
        gain = clamp16(Ranges::harmonicGain, gain);
    c.levelOffset = clamp16(Ranges::levelOffset, levelOffset);
    c.vibratoDelay = clamp16(Ranges::delay, vibratoDelay);
    c.vibratoRate = clamp16(Ranges::rate, vibratoRate);
    c.vibratoDepth = clamp16(Ranges::vibratoDepth, vibratoDepth);
    c.tremoloDelay = clamp16(Ranges::delay, tremoloDelay);
    c.tremoloRate = clamp16(Ranges::rate, tremoloRate);
    c.tremoloDepth = clamp16(Ranges::tremoloDepth, tremoloDepth);
    c.smoothingBlendIn = clamp16(Ranges::blendIn, smoothingBlendIn);
    c.smoothingWidth = clamp16(Ranges::smoothingWidth, smoothingWidth);
    c.echoTime = clampU16(Ranges::echoTime, echoTime);
    c.echoFeedback = clampU16(Ranges::echoFeedback, echoFeedback);
    c.echoMix = clampU16(Ranges::perMille, echoMix);
    c.reverbRoom = clampU16(Ranges::perMille, reverbRoom);
    c.reverbDamping = clampU16(Ranges::perMille, reverbDamping);
    c.reverbMix = clampU16(Ranges::perMille, reverbMix);
    return c;
}

// displayText goes into the entry's display-text field and kLibraryName into its file-name field.
std::vector<std::uint8_t> makeRecord(const EffectSettings& s, std::string_view displayText, std::uint32_t start,
                                     std::uint32_t ticks)
{
    // Zero-filled, so any byte that no field below writes stays 0.
    std::vector<std::uint8_t> bytes(kRecordLength, 0);
    std::uint8_t* r = bytes.data();
    // The full length is what lets settingsOf read the echo and reverb fields back.
    writeField<std::uint16_t>(r, EffectEntryOffset::length, static_cast<std::uint16_t>(kRecordLength));
    writeField<std::uint32_t>(r, EffectEntryOffset::start, start);
    writeField<std::uint32_t>(r, EffectEntryOffset::ticks, ticks);
    setNameField(r, EffectEntryOffset::fileName, kLibraryName);
    setNameField(r, EffectEntryOffset::displayText, displayText);

    r[BuiltInEffect::switches] = s.switches;
    // The gains lie as consecutive int16 values: gain m sits at harmonicGains + 2 * m, so gain 3
    // is 6 bytes in.
    for (std::size_t m = 0; m < kHarmonics; ++m)
        writeField<std::int16_t>(r, BuiltInEffect::harmonicGains + 2 * m, s.harmonicGains[m]);
    writeField<std::int16_t>(r, BuiltInEffect::levelOffset, s.levelOffset);
    writeField<std::int16_t>(r, BuiltInEffect::vibratoDelay, s.vibratoDelay);
    writeField<std::int16_t>(r, BuiltInEffect::vibratoRate, s.vibratoRate);
    writeField<std::int16_t>(r, BuiltInEffect::vibratoDepth, s.vibratoDepth);
    writeField<std::int16_t>(r, BuiltInEffect::tremoloDelay, s.tremoloDelay);
    writeField<std::int16_t>(r, BuiltInEffect::tremoloRate, s.tremoloRate);
    writeField<std::int16_t>(r, BuiltInEffect::tremoloDepth, s.tremoloDepth);
    writeField<std::int16_t>(r, BuiltInEffect::smoothingBlendIn, s.smoothingBlendIn);
    writeField<std::int16_t>(r, BuiltInEffect::smoothingWidth, s.smoothingWidth);

    r[EffectOffset::effects] = s.effects;
    // settingsOf reads the echo and reverb fields only when this byte equals kLayoutVersion.
    r[EffectOffset::layout] = kLayoutVersion;
    writeField<std::uint16_t>(r, EffectOffset::echoTime, s.echoTime);
    writeField<std::uint16_t>(r, EffectOffset::echoFeedback, s.echoFeedback);
    writeField<std::uint16_t>(r, EffectOffset::echoMix, s.echoMix);
    writeField<std::uint16_t>(r, EffectOffset::reverbRoom, s.reverbRoom);
    writeField<std::uint16_t>(r, EffectOffset::reverbDamping, s.reverbDamping);
    writeField<std::uint16_t>(r, EffectOffset::reverbMix, s.reverbMix);
    return bytes;
}

EffectSettings settingsOf(const void* record)
{
    // Any part the record is too short for keeps these default-constructed values.
    EffectSettings s;
    // This is the length the record states about itself. Below BuiltInEffect::kMinLength nothing
    // is read.
    const std::size_t length = recordLength(record);
    if (length < BuiltInEffect::kMinLength)
        return s;
    const auto* r = static_cast<const std::uint8_t*>(record);
    s.switches = r[BuiltInEffect::switches];
    for (std::size_t m = 0; m < kHarmonics; ++m)
        s.harmonicGains[m] = readField<std::int16_t>(r, BuiltInEffect::harmonicGains + 2 * m);
    s.levelOffset = readField<std::int16_t>(r, BuiltInEffect::levelOffset);
    s.vibratoDelay = readField<std::int16_t>(r, BuiltInEffect::vibratoDelay);
    s.vibratoRate = readField<std::int16_t>(r, BuiltInEffect::vibratoRate);
    s.vibratoDepth = readField<std::int16_t>(r, BuiltInEffect::vibratoDepth);
    s.tremoloDelay = readField<std::int16_t>(r, BuiltInEffect::tremoloDelay);
    s.tremoloRate = readField<std::int16_t>(r, BuiltInEffect::tremoloRate);
    s.tremoloDepth = readField<std::int16_t>(r, BuiltInEffect::tremoloDepth);
    s.smoothingBlendIn = readField<std::int16_t>(r, BuiltInEffect::smoothingBlendIn);
    s.smoothingWidth = readField<std::int16_t>(r, BuiltInEffect::smoothingWidth);
    // A record with only the built-in part, or with another layout byte, keeps the default
    // effects, echo and reverb values.
    if (length < kRecordLength || r[EffectOffset::layout] != kLayoutVersion)
        return s;
    // Bits other than echo and reverb are dropped.
    s.effects = r[EffectOffset::effects] & (kEffectEcho | kEffectReverb);
    s.echoTime = readField<std::uint16_t>(r, EffectOffset::echoTime);
    s.echoFeedback = readField<std::uint16_t>(r, EffectOffset::echoFeedback);
    s.echoMix = readField<std::uint16_t>(r, EffectOffset::echoMix);
    s.reverbRoom = readField<std::uint16_t>(r, EffectOffset::reverbRoom);
    s.reverbDamping = readField<std::uint16_t>(r, EffectOffset::reverbDamping);
    s.reverbMix = readField<std::uint16_t>(r, EffectOffset::reverbMix);
    return s;
}

} // namespace orlim::effect
