#pragma once
// effect.dll's EffectEntry, and the settings its dialog edits.
//
// Layout (little-endian, packed, offsets from the start of the record):
//
//   0..75    the common head of every effect entry (length, start, ticks, names)
//   76..143  the built-in parameters the engine itself reads from an entry of this
//            library: switches at 76, harmonic gains at 102, level offset, vibrato,
//            tremolo and smoothing up to 143. Bytes 77..101 stay zero.
//   144      uint8   the plug-in's own effects: bit 0 echo, bit 1 reverb
//   145      uint8   layout of the bytes from 144 on: kLayoutVersion
//   146      uint16  echo time in ms
//   148      uint16  echo feedback in per mille: each repeat's level against the one before
//   150      uint16  echo mix in per mille: the repeats' level against the note
//   152      uint16  reverb room size in per mille: 0 small and short, 1000 large and long
//   154      uint16  reverb damping in per mille: how fast the high frequencies die away
//   156      uint16  reverb mix in per mille: 0 only the note, 1000 only the reverb
//   158      2 bytes zero
//
// A record of 144 bytes (only the built-in parameters) or one whose layout byte is
// not known carries no effects of the plug-in's own: effTreat leaves its notes as
// they are.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "plugin-api/Entries.h"

namespace orlim::effect {

namespace EffectOffset {
inline constexpr std::size_t effects = 144;
inline constexpr std::size_t layout = 145;
inline constexpr std::size_t echoTime = 146;
inline constexpr std::size_t echoFeedback = 148;
inline constexpr std::size_t echoMix = 150;
inline constexpr std::size_t reverbRoom = 152;
inline constexpr std::size_t reverbDamping = 154;
inline constexpr std::size_t reverbMix = 156;
inline constexpr std::size_t reserved = 158;
} // namespace EffectOffset

inline constexpr std::uint8_t kEffectEcho = 1u << 0;
inline constexpr std::uint8_t kEffectReverb = 1u << 1;
inline constexpr std::uint8_t kLayoutVersion = 1;
inline constexpr std::size_t kRecordLength = 160;
inline constexpr const char* kLibraryName = "effect.dll";

#pragma pack(push, 1)

struct EffectRecord {
    BuiltInEffectRecord builtIn;
    std::uint8_t effects;
    std::uint8_t layout;
    std::uint16_t echoTime;
    std::uint16_t echoFeedback;
    std::uint16_t echoMix;
    std::uint16_t reverbRoom;
    std::uint16_t reverbDamping;
    std::uint16_t reverbMix;
    std::uint16_t reserved;
};

#pragma pack(pop)

static_assert(sizeof(EffectRecord) == kRecordLength);
static_assert(offsetof(EffectRecord, effects) == EffectOffset::effects);
static_assert(offsetof(EffectRecord, layout) == EffectOffset::layout);
static_assert(offsetof(EffectRecord, echoTime) == EffectOffset::echoTime);
static_assert(offsetof(EffectRecord, echoFeedback) == EffectOffset::echoFeedback);
static_assert(offsetof(EffectRecord, echoMix) == EffectOffset::echoMix);
static_assert(offsetof(EffectRecord, reverbRoom) == EffectOffset::reverbRoom);
static_assert(offsetof(EffectRecord, reverbDamping) == EffectOffset::reverbDamping);
static_assert(offsetof(EffectRecord, reverbMix) == EffectOffset::reverbMix);
static_assert(offsetof(EffectRecord, reserved) == EffectOffset::reserved);

// The smallest and largest value a setting may take. The limits keep every value
// inside its field and every product the engine forms with it inside its type.
struct Range {
    int min;
    int max;

    int clamp(int value) const { return value < min ? min : value > max ? max : value; }
};

namespace Ranges {
inline constexpr Range harmonicGain{-600, 120};  // cB
inline constexpr Range levelOffset{-600, 200};   // cB
inline constexpr Range delay{0, 32767};          // output samples
inline constexpr Range rate{0, 20000};           // mHz
inline constexpr Range vibratoDepth{0, 1200};    // cents
inline constexpr Range tremoloDepth{0, 600};     // cB
inline constexpr Range blendIn{0, 5000};         // ms
inline constexpr Range smoothingWidth{0, 1000};  // window = rate x value / 500000 samples
inline constexpr Range echoTime{1, 1000};        // ms
inline constexpr Range echoFeedback{0, 900};     // per mille
inline constexpr Range perMille{0, 1000};
} // namespace Ranges

inline constexpr std::size_t kHarmonics = BuiltInEffect::harmonicGainsUsed;

// Everything the dialog edits, in the units the record holds.
struct EffectSettings {
    std::uint8_t switches = 0; // BuiltInEffect::kSwitch... bits
    std::array<std::int16_t, kHarmonics> harmonicGains{};
    std::int16_t levelOffset = 0;
    std::int16_t vibratoDelay = 0;
    std::int16_t vibratoRate = 5000;
    std::int16_t vibratoDepth = 20;
    std::int16_t tremoloDelay = 0;
    std::int16_t tremoloRate = 5000;
    std::int16_t tremoloDepth = 30;
    std::int16_t smoothingBlendIn = 0;
    std::int16_t smoothingWidth = 100;

    std::uint8_t effects = 0; // kEffectEcho, kEffectReverb
    std::uint16_t echoTime = 250;
    std::uint16_t echoFeedback = 400;
    std::uint16_t echoMix = 350;
    std::uint16_t reverbRoom = 500;
    std::uint16_t reverbDamping = 500;
    std::uint16_t reverbMix = 250;

    bool operator==(const EffectSettings&) const = default;

    // Every value brought into its range.
    EffectSettings clamped() const;
};

// A record of kRecordLength bytes holding `settings`, the display text, the start and
// the length in ticks.
std::vector<std::uint8_t> makeRecord(const EffectSettings& settings, std::string_view displayText,
                                     std::uint32_t start, std::uint32_t ticks);

// The settings a record holds, read no further than its stated length: a record
// shorter than 144 bytes gives the defaults, one of 144 bytes (or of an unknown
// layout) the built-in parameters and no echo or reverb. Values are taken as stored.
EffectSettings settingsOf(const void* record);

} // namespace orlim::effect
