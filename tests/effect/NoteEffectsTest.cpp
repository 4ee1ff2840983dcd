// Echo and reverb on one note through the plug-in's core: records that ask for
// neither leave the note alone; tails decay, end within two seconds and come out the
// same on every run; values saturate at the output's full scale.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "plugin-api/Record.h"
#include "plugins/effect/NoteEffects.h"

namespace orlim::effect {
namespace {

constexpr std::uint32_t kRate = 44100;
// 4410 samples at 44100 per second.
constexpr std::uint32_t k100Ms = kRate / 10;

// A burst of `burst` samples of deterministic noise within +-amplitude, then silence
// up to `length` samples.
std::vector<std::int32_t> burst(std::uint32_t length, std::uint32_t burst, std::int32_t amplitude = 10000)
{
    std::vector<std::int32_t> values(length, 0);
    // A fixed seed makes every call give the same noise. seed >> 16 is at most 65535, and taking
    // it modulo 2a+1 then subtracting a gives a value from -a to a.
    std::uint32_t seed = 12345;
    for (std::uint32_t k = 0; k < burst && k < length; ++k) {
        seed = seed * 1664525u + 1013904223u;
        values[k] = static_cast<std::int32_t>(seed >> 16) % (2 * amplitude + 1) - amplitude;
    }
    return values;
}

SampleRequest requestFor(std::uint32_t samples, std::uint32_t rate = kRate, std::uint16_t outBytes = 2)
{
    // Starts from a zeroed request, so every field not set here reads as zero.
    SampleRequest request{};
    request.outRate = rate;
    request.outBytes = outBytes;
    request.totalSamples = samples;
    return request;
}

EffectSettings echo(std::uint16_t time, std::uint16_t feedback, std::uint16_t mix)
{
    EffectSettings s;
    s.effects = kEffectEcho;
    s.echoTime = time;
    s.echoFeedback = feedback;
    s.echoMix = mix;
    return s;
}

EffectSettings reverb(std::uint16_t room, std::uint16_t damping, std::uint16_t mix)
{
    EffectSettings s;
    s.effects = kEffectReverb;
    s.reverbRoom = room;
    s.reverbDamping = damping;
    s.reverbMix = mix;
    return s;
}

struct Treated {
    std::vector<std::int32_t> values;
    std::uint32_t totalSamples;
};

Treated treat(NoteEffects& effects, const EffectSettings& s, std::vector<std::int32_t> note,
              std::uint32_t rate = kRate, std::uint16_t outBytes = 2)
{
    // treat may lengthen request.totalSamples by the tail, and exactly that many values are copied
    // from the returned buffer.
    const std::vector<std::uint8_t> record = makeRecord(s, "t", 0, 0);
    SampleRequest request = requestFor(static_cast<std::uint32_t>(note.size()), rate, outBytes);
    const std::int32_t* out = effects.treat(record.data(), request, note.data());
    EXPECT_NE(out, nullptr);
    if (!out)
        return {};
    return {std::vector<std::int32_t>(out, out + request.totalSamples), request.totalSamples};
}

double energy(const std::vector<std::int32_t>& values, std::size_t from, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t k = from; k < from + count && k < values.size(); ++k)
        sum += static_cast<double>(values[k]) * values[k];
    return sum;
}

TEST(NoteEffects, RecordsWithoutEchoOrReverbLeaveTheNoteAsItIs)
{
    EffectSettings builtIns;
    builtIns.switches = 0x1F;
    // An echo record cut to 144 bytes, so its effect bits lie outside the record. headOnly below
    // is only the 76-byte common head.
    std::vector<std::uint8_t> only144 = makeRecord(echo(100, 500, 500), "t", 0, 0);
    writeField<std::uint16_t>(only144.data(), 0, 144);
    std::vector<std::uint8_t> laterLayout = makeRecord(reverb(500, 500, 500), "t", 0, 0);
    laterLayout[EffectOffset::layout] = 2;
    std::vector<std::uint8_t> headOnly(76, 0);
    writeField<std::uint16_t>(headOnly.data(), 0, 76);
    const struct {
        const char* what;
        std::vector<std::uint8_t> record;
    } cases[] = {
        {"144 bytes, echo bits beyond the record", only144},
        {"the built-in parameters and no effect of its own", makeRecord(builtIns, "t", 0, 0)},
        {"a later layout", laterLayout},
        {"the common head alone", headOnly},
    };
    NoteEffects effects;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int32_t> note = burst(3000, 3000);
        const std::vector<std::int32_t> before = note;
        SampleRequest request = requestFor(3000);
        const SampleRequest requestBefore = request;
        // Passing a note through means the same pointer comes back, the values are untouched and
        // the request is unchanged byte for byte.
        EXPECT_EQ(effects.treat(c.record.data(), request, note.data()), note.data());
        EXPECT_EQ(note, before);
        EXPECT_EQ(std::memcmp(&request, &requestBefore, sizeof request), 0);
    }
}

TEST(NoteEffects, AnEchoRepeatsTheNoteAfterItsTimeAtItsMixAndFeedback)
{
    // A single impulse: 10 ms at 44100 is 441 samples. A mix of 500 halves the first repeat to
    // 5000, and a feedback of 500 halves each later one to 2500, then 1250.
    std::vector<std::int32_t> note(100, 0);
    note[0] = 10000;
    NoteEffects effects;
    const Treated t = treat(effects, echo(10, 500, 500), note);
    ASSERT_GT(t.values.size(), 3 * 441u);
    EXPECT_EQ(t.values[0], 10000);
    EXPECT_EQ(t.values[441], 5000);
    EXPECT_EQ(t.values[882], 2500);
    EXPECT_EQ(t.values[1323], 1250);
    // The zeros on either side show the repeat lands on exactly one sample.
    EXPECT_EQ(t.values[440], 0);
    EXPECT_EQ(t.values[442], 0);
}

TEST(NoteEffects, TailsDecayPer100MsAndEndWithinTwoSeconds)
{
    const struct {
        const char* what;
        EffectSettings settings;
    } cases[] = {
        // Echoes 100 ms apart, so every 100 ms holds one repeat of the 50 ms burst.
        {"echo", echo(100, 600, 700)},
        {"small room", reverb(100, 800, 500)},
        {"large room", reverb(1000, 0, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NoteEffects effects;
        // A 300 ms note whose first 50 ms is noise. The tail has to equal tailSamples and be no
        // longer than two seconds.
        const std::uint32_t note = 3 * k100Ms;
        const Treated t = treat(effects, c.settings, burst(note, k100Ms / 2));
        ASSERT_GT(t.totalSamples, note);
        EXPECT_LE(t.totalSamples - note, 2 * kRate);
        EXPECT_EQ(t.totalSamples, note + tailSamples(c.settings, kRate));
        // The energy must fall from each 100 ms window of the tail to the next. The final 10 ms
        // must hold less than a thousandth of the first 10 ms after the note.
        double previous = energy(t.values, note, k100Ms);
        EXPECT_GT(previous, 0.0);
        for (std::size_t from = note + k100Ms; from + k100Ms <= t.totalSamples; from += k100Ms) {
            const double now = energy(t.values, from, k100Ms);
            EXPECT_LT(now, previous) << "window from " << from;
            previous = now;
        }
        EXPECT_LT(energy(t.values, t.totalSamples - 441, 441), energy(t.values, note, 441) / 1000);
    }
}

TEST(NoteEffects, TheLongestSettingsStopAtTwoSecondsAtEveryRate)
{
    // A 1 s echo at the highest feedback the clamping allows, plus the largest room at full mix.
    EffectSettings longest = echo(1000, 900, 1000);
    longest.effects |= kEffectReverb;
    longest.reverbRoom = 1000;
    longest.reverbMix = 1000;
    for (std::uint32_t rate : {8000u, 44100u, 96000u}) {
        SCOPED_TRACE(rate);
        NoteEffects effects;
        const Treated t = treat(effects, longest, burst(rate / 10, rate / 20), rate);
        // The tail is cut at exactly two seconds at every rate: at 8000, 800 + 16000 samples.
        EXPECT_EQ(t.totalSamples, rate / 10 + 2 * rate);
    }
}

TEST(NoteEffects, TheSameNoteComesOutTheSameOnEveryRun)
{
    EffectSettings both = echo(180, 500, 400);
    both.effects |= kEffectReverb;
    NoteEffects first;
    NoteEffects second;
    const Treated a = treat(first, both, burst(20000, 8000));
    // A longer note in between leaves more in the delay lines than the next one uses.
    treat(second, reverb(1000, 0, 1000), burst(60000, 60000));
    treat(second, echo(1000, 900, 1000), burst(60000, 60000));
    // Reusing one object after longer notes must give the same output as a fresh object, so
    // nothing left from earlier notes reaches this one.
    const Treated b = treat(second, both, burst(20000, 8000));
    EXPECT_EQ(a.totalSamples, b.totalSamples);
    EXPECT_TRUE(a.values == b.values);
}

TEST(NoteEffects, ValuesSaturateAtTheOutputsFullScale)
{
    const struct {
        std::uint16_t outBytes;
        std::int32_t full;
    } widths[] = {{1, 127}, {2, 32767}, {3, 8388607}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.outBytes);
        // Full scale for the first 1000 values and negative full scale for the rest. With a mix of
        // 1000 and no feedback, each value plus its repeat reaches twice the limit.
        std::vector<std::int32_t> note(2000, w.full);
        std::fill(note.begin() + 1000, note.end(), -w.full);
        NoteEffects effects;
        // Each value meets its own repeat from 1 ms before: twice the full scale.
        const Treated t = treat(effects, echo(1, 0, 1000), note, kRate, w.outBytes);
        EXPECT_EQ(t.values[44], w.full);
        EXPECT_EQ(t.values[500], w.full);
        EXPECT_EQ(t.values[1500], -w.full);
        // No value anywhere, the tail included, may go past the output width's full scale.
        EXPECT_EQ(*std::max_element(t.values.begin(), t.values.end()), w.full);
        EXPECT_EQ(*std::min_element(t.values.begin(), t.values.end()), -w.full);
    }
}

} // namespace
} // namespace orlim::effect
