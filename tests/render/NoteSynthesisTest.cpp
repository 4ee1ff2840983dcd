// Note synthesis against a plain transcription of its formulas, sample for sample,
// and the behaviours its arithmetic singles out.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/model/Durad.h"
#include "engine/model/Editing.h"
#include "engine/render/BuiltInEffect.h"
#include "engine/render/HarmonicSums.h"
#include "engine/render/Interpolator.h"
#include "engine/render/NotePreparation.h"
#include "engine/render/NoteSynth.h"
#include "engine/render/SynthMath.h"
#include "plugin-api/Entries.h"
#include "tests/render/NoteReference.h"

namespace orlim::testing {
namespace {

// The four shapes a test block can take; makeBlock turns one into raw little-endian points.
enum class Wave { Sine, Ramp, Noise, Constant };

// A block of `length` points (and 8 more continuing it) of `bytes` bytes each.
std::vector<unsigned char> makeBlock(Wave wave, std::uint32_t length, unsigned bytes, std::int64_t amplitude,
                                     std::uint32_t period = 100)
{
    // A fixed seed makes every Noise block with the same arguments identical on each run, so the
    // engine and the reference read the same bytes.
    std::mt19937 random(42);
    // The block holds length + 8 points because the reference reads sampleLength + 8 points from
    // it. With 2-byte points and length 1000, it is 2016 bytes.
    std::vector<unsigned char> block((std::size_t{length} + 8) * bytes);
    for (std::size_t n = 0; n < length + 8u; ++n) {
        std::int64_t v = 0;
        switch (wave) {
        case Wave::Sine:
            // One full sine turn every `period` points, rounded to the nearest integer. With
            // period 100 and amplitude 20000, point 25 is 20000 and point 75 is -20000.
            v = std::llround(static_cast<double>(amplitude) * std::sin(2.0 * M_PI * static_cast<double>(n) / period));
            break;
        case Wave::Ramp:
            // The multiply comes before the divide so the integer division keeps precision. With
            // amplitude 120 and period 77, point 76 gives 9120 / 77 = 118.
            v = amplitude * static_cast<std::int64_t>(n % period) / period;
            break;
        case Wave::Noise:
            // Uniform integers in [-amplitude, amplitude]. For amplitude 2147483647 the modulus is
            // 2^32 - 1, so the extremes ±2147483647 can both occur.
            v = static_cast<std::int64_t>(random() % (2 * static_cast<std::uint64_t>(amplitude) + 1)) - amplitude;
            break;
        case Wave::Constant:
            v = amplitude;
            break;
        }
        // Stores the low `bytes` bytes of the two's-complement value, lowest byte first. For
        // example, -1 in 2 bytes becomes FF FF, and 0x1234 becomes 34 12.
        for (unsigned b = 0; b < bytes; ++b)
            block[n * bytes + b] = static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (8 * b));
    }
    return block;
}

// What a source answers: a plain 16-bit block at 44.1 kHz rooted at middle C,
// sounding `total` samples with the release at `noteOff`, no envelope segments.
SampleRequest answer(std::uint32_t total, std::uint32_t noteOff, std::uint32_t length)
{
    // Value-initialised, so every field not set below (loop points, envelope ends and levels,
    // vibrato, tremolo, cutoff, start offset) is 0.
    SampleRequest r{};
    // The pitch equals rootPitch and sampleRate equals outRate, so the read position moves one
    // point per output sample, as the root-pitch test below shows.
    r.pitch = 6000;
    r.outBytes = 2;
    r.outRate = 44100;
    r.totalSamples = total;
    r.noteOff = noteOff;
    r.sampleBytes = 2;
    r.sampleRate = 44100;
    r.rootPitch = 6000;
    r.sampleLength = length;
    return r;
}

// One parameterised case: a request for the source's answer, the block's wave, and the note and
// scene settings that prepareNote reads.
struct SynthCase {
    const char* name;
    SampleRequest request;
    Wave wave = Wave::Sine;
    std::int64_t amplitude = 20000;
    std::uint32_t period = 100;
    int pitch = 60;          // the note's pitch, semitones
    // Cents added to pitch * 100 when the request's pitch is formed; a tune of 13 on pitch 60
    // gives 6013.
    int tune = 0;
    int legato = 1000;
    bool curves = false;     // loudness, pan, expression and portamento points inside the note
    bool builtIn = false;    // an "effect.dll" entry with every switch
};

// Each case steers the arithmetic down a different path: loops, oscillators, filter, envelope,
// sample widths, rates and saturation.
std::vector<SynthCase> synthCases()
{
    std::vector<SynthCase> cases;
    {
        // The block has 50000 points, more than the 30000 samples read at one point per sample, so
        // the note never runs off its end.
        SynthCase c{"no loop, pitch at the root at 44.1 kHz", answer(30000, 20000, 50000)};
        cases.push_back(c);
    }
    {
        SynthCase c{"a loop played 1200 cents above the root", answer(30000, 20000, 2000)};
        // Pitch 72 is 7200 cents, one octave above the root, so the read position advances two
        // points per sample and soon wraps in the 500-point loop.
        c.pitch = 72;
        c.request.loopStart = 1000;
        c.request.loopEnd = 1500;
        cases.push_back(c);
    }
    {
        SynthCase c{"vibrato after a delay", answer(30000, 20000, 3000)};
        c.request.loopStart = 500;
        c.request.loopEnd = 2500;
        c.request.vibratoRate = 5500;
        c.request.vibratoDepth = 70;
        c.request.vibratoDelay = 1200;
        c.tune = 13;
        cases.push_back(c);
    }
    {
        SynthCase c{"tremolo after a delay", answer(30000, 20000, 40000)};
        c.request.tremoloRate = 6000;
        c.request.tremoloDepth = 300;
        c.request.tremoloDelay = 700;
        cases.push_back(c);
    }
    {
        // The cutoff is given in thousandths of a hertz, so 2000000 is 2 kHz, below the roughly 13
        // kHz at which the low-pass turns off.
        SynthCase c{"low-pass at 2 kHz on noise", answer(20000, 15000, 40000)};
        c.wave = Wave::Noise;
        c.request.cutoff = 2000000;
        cases.push_back(c);
    }
    {
        // The envelope ends (1000, 3000, 5000, 9000) all lie before noteOff 20000, so none of them
        // is dropped by normalizeRequest.
        SynthCase c{"every envelope segment", answer(40000, 20000, 60000)};
        SampleRequest& r = c.request;
        r.delayEnd = 1000;
        r.attackEnd = 3000;
        r.holdEnd = 5000;
        r.decayEnd = 9000;
        r.levelStart = -2000;
        r.levelAttack = 0;
        r.levelHold = -100;
        r.levelDecay = -600;
        r.levelNoteOff = -1200;
        r.attenuation = 150;
        cases.push_back(c);
    }
    {
        SynthCase c{"curves of the track and the note inside it", answer(40000, 30000, 50000)};
        c.curves = true;
        c.request.loopStart = 20000;
        c.request.loopEnd = 45000;
        cases.push_back(c);
    }
    {
        SynthCase c{"the built-in effect parameters", answer(30000, 20000, 4000)};
        c.builtIn = true;
        c.request.loopStart = 1000;
        c.request.loopEnd = 3000;
        cases.push_back(c);
    }
    {
        // This case widens 8-bit input to 24-bit output and halves the output rate, which doubles
        // the step per output sample. Amplitude 120 fits in a signed byte, and a ramp of period 77
        // does not line up with the block's length.
        SynthCase c{"an 8-bit block into 24-bit output at 22.05 kHz", answer(15000, 10000, 30000)};
        c.request.sampleBytes = 1;
        c.request.outBytes = 3;
        c.request.outRate = 22050;
        c.amplitude = 120;
        c.wave = Wave::Ramp;
        c.period = 77;
        cases.push_back(c);
    }
    {
        // Pitch 41 is 19 semitones (an octave and a fifth) below the root at 60. Amplitude 8000000
        // fits within the 24-bit maximum of 8388607.
        SynthCase c{"a 24-bit block an octave and a fifth down", answer(20000, 15000, 20000)};
        c.request.sampleBytes = 3;
        c.amplitude = 8000000;
        c.pitch = 41;
        cases.push_back(c);
    }
    {
        // Narrowing: a 32-bit block of amplitude 2e9 is rendered into 1-byte output.
        SynthCase c{"a 32-bit block into 8-bit output", answer(20000, 15000, 40000)};
        c.request.sampleBytes = 4;
        c.request.outBytes = 1;
        c.amplitude = 2000000000;
        c.pitch = 65;
        cases.push_back(c);
    }
    {
        // Pitch 96 is three octaves up, eight points per sample, over a loop of only two points.
        SynthCase c{"a loop shorter than one step", answer(12000, 8000, 600)};
        c.pitch = 96;
        c.request.loopStart = 300;
        c.request.loopEnd = 302;
        cases.push_back(c);
    }
    {
        // noteOff 0 puts the whole note in its release, and it starts 50 points into the block.
        SynthCase c{"a note released at once", answer(5000, 0, 20000)};
        c.request.startOffset = 50;
        cases.push_back(c);
    }
    {
        // About 194 points a step over a loop of 2: each step wraps a hundred times.
        SynthCase c{"a two-point loop stepped over by a hundred loop lengths", answer(12000, 8000, 600)};
        // Pitch 115 is 55 semitones above the root, and 352800 is eight times the output rate.
        c.pitch = 115;
        c.request.sampleRate = 352800;
        c.request.loopStart = 300;
        c.request.loopEnd = 302;
        c.wave = Wave::Noise;
        cases.push_back(c);
    }
    {
        // 10^10 times the block's level: every store saturates instead of wrapping.
        SynthCase c{"levels far above full scale", answer(20000, 15000, 40000)};
        c.request.levelStart = 20000;
        c.request.levelNoteOff = 20000;
        c.request.delayEnd = 200;
        c.request.tremoloRate = 6000;
        c.request.tremoloDepth = 300;
        cases.push_back(c);
    }
    {
        SynthCase c{"a full-scale 32-bit block whose interpolation overshoots", answer(20000, 15000, 40000)};
        c.request.sampleBytes = 4;
        c.request.outBytes = 4;
        c.wave = Wave::Noise;
        c.amplitude = 2147483647;
        c.pitch = 67;
        // The note's level table is at -550 mB: the envelope brings it back to 0 dB.
        c.request.levelStart = 550;
        c.request.levelNoteOff = 550;
        cases.push_back(c);
    }
    return cases;
}

// One track with one note, as the cases want it.
struct Scene {
    // Held through a pointer and set up in the constructor; track and note point into it and stay
    // valid for the Scene's life.
    std::unique_ptr<Durad> durad = std::make_unique<Durad>(nullptr);
    Track* track = nullptr;
    Note* note = nullptr;

    explicit Scene(const SynthCase& c)
    {
        // The music level, in millibels: it and the note's loudness (-250) make the -550 mB level
        // table cited in the envelope test.
        durad->level = -300;
        track = trackAt(*durad, 0);
        const std::uint32_t position = 64;
        // One note on track 0 at position 64, which the curve points below surround.
        insertNote(*durad, 0, position, c.pitch, 64);
        // Looks the inserted note up again, since insertNote returns nothing used here.
        note = noteAtOrAfter(*track, position);
        note->tune = static_cast<std::int8_t>(c.tune);
        note->legato = static_cast<std::int16_t>(c.legato);
        note->loudness = -250;
        if (c.curves) {
            // Loudness points lie before (32), inside (80) and after (100) the note at 64, so the
            // curve is both entered mid-way and crossed.
            insertLoud(*durad, 0, 32, -400);
            insertLoud(*durad, 0, 80, 200);
            insertLoud(*durad, 0, 100, -1000);
            insertPano(*durad, 0, 48, -8000, 100, 0);
            insertPano(*durad, 0, 90, 12000, -3000, 500);
            // Pairs of {position, value}. The repeated -300 makes a flat stretch between 250 and
            // 600.
            const CurvePoint expression[] = {{0, 100}, {250, -300}, {600, -300}, {1000, 400}};
            const CurvePoint portamento[] = {{100, 0}, {400, 150}, {800, -220}};
            setExpression(*note, expression, 4);
            setPortamento(*note, portamento, 3);
        }
        if (c.builtIn) {
            // A zeroed entry of the minimum built-in length; its first 16-bit field records that
            // length.
            std::vector<std::uint8_t> entry(BuiltInEffect::kMinLength, 0);
            writeField<std::uint16_t>(entry.data(), 0, static_cast<std::uint16_t>(entry.size()));
            writeField<std::uint32_t>(entry.data(), EffectEntryOffset::start, 0);
            writeField<std::uint32_t>(entry.data(), EffectEntryOffset::ticks, 1000);
            setNameField(entry.data(), EffectEntryOffset::fileName, "Effect.DLL");
            // Sets the five low bits of the switch byte.
            entry[BuiltInEffect::switches] = 0x1F;
            // Twelve 16-bit harmonic gains at 2-byte strides: 0, -20, -40, … -220.
            for (std::size_t m = 0; m < 12; ++m)
                writeField<std::int16_t>(entry.data(), BuiltInEffect::harmonicGains + 2 * m,
                                         static_cast<std::int16_t>(-20 * static_cast<int>(m)));
            writeField<std::int16_t>(entry.data(), BuiltInEffect::levelOffset, -35);
            writeField<std::int16_t>(entry.data(), BuiltInEffect::vibratoDelay, 300);
            writeField<std::int16_t>(entry.data(), BuiltInEffect::vibratoRate, 4000);
            writeField<std::int16_t>(entry.data(), BuiltInEffect::vibratoDepth, 40);
            writeField<std::int16_t>(entry.data(), BuiltInEffect::tremoloDelay, 100);
            writeField<std::int16_t>(entry.data(), BuiltInEffect::tremoloRate, 7000);
            writeField<std::int16_t>(entry.data(), BuiltInEffect::tremoloDepth, 25);
            writeField<std::int16_t>(entry.data(), BuiltInEffect::smoothingBlendIn, 10);
            writeField<std::int16_t>(entry.data(), BuiltInEffect::smoothingWidth, 200);
            insertEffect(*durad, 0, entry.data());
        }
    }
};

class NoteSynthesisReference : public ::testing::TestWithParam<SynthCase> {};

TEST_P(NoteSynthesisReference, TheNoteBufferEqualsThePlainFormulasSampleForSample)
{
    const SynthCase& c = GetParam();
    Scene scene(c);
    SampleRequest r = c.request;
    // Pitch in cents, semitones * 100 + tune: pitch 72 with tune 0 gives 7200, pitch 60 with tune
    // 13 gives 6013.
    r.pitch = static_cast<std::int16_t>(scene.note->pitch * 100 + scene.note->tune);
    const std::vector<unsigned char> block = makeBlock(c.wave, r.sampleLength, r.sampleBytes, c.amplitude, c.period);

    // The reference is given the same request and the block's length + 8 points, decoded
    // independently of the engine's readers.
    const reference::Note expected =
        reference::synthesize(*scene.note, *scene.track, *scene.durad, r,
                              reference::readPoints(block.data(), r.sampleLength + 8u, r.sampleBytes), c.builtIn);

    // The case must sound, or it would compare nothing.
    EXPECT_TRUE(std::any_of(expected.buffer.begin(), expected.buffer.end(), [](std::int32_t v) { return v != 0; }));

    // Every instruction-set path this processor has gives the same bits.
    for (const SimdPath path : availableSimdPaths()) {
        SCOPED_TRACE(simdPathName(path));
        // A fresh PreparedNote on each path, so one path's normalised request cannot leak into the
        // next path's preparation.
        PreparedNote note;
        note.request = r;
        prepareNote(*scene.note, *scene.track, *scene.durad, c.builtIn, note);
        // Read after prepareNote, so it holds the normalised totals and noteOff that the
        // assertions compare.
        const SampleRequest& request = note.request;
        NoteSynth synth(path);
        // A stop word of 0 lets synthesis run through; StopsWhenTheStopWordIsSet shows a nonzero
        // word ends it with Stopped.
        const std::atomic<std::int32_t> stop{0};
        ASSERT_EQ(synth.synthesize(note, block.data(), stop), NoteSynth::Result::Rendered);
        ASSERT_EQ(request.totalSamples, expected.request.totalSamples);
        EXPECT_EQ(request.noteOff, expected.request.noteOff);
        EXPECT_EQ(note.shape.smoothingWidth, expected.smoothingWidth);
        EXPECT_EQ(note.shape.blendLength, expected.blendLength);
        std::size_t differences = 0;
        std::size_t first = 0;
        for (std::size_t k = 0; k < request.totalSamples; ++k) {
            // The post-increment is 0 only for the first mismatch, so `first` records the earliest
            // differing sample and no later one.
            if (synth.values()[k] != expected.buffer[k] && differences++ == 0)
                first = k;
        }
        EXPECT_EQ(differences, 0u) << "first at sample " << first << ": " << synth.values()[first] << " instead of "
                                   << expected.buffer[first];

        // The same note again, after another one, gives the same bits: nothing of the
        // previous note stays behind in the reused buffers.
        PreparedNote again;
        // This starts from the case's raw request rather than the normalised one, so normalisation
        // runs again. It then copies the pitch used on the first pass.
        again.request = c.request;
        again.request.pitch = request.pitch;
        prepareNote(*scene.note, *scene.track, *scene.durad, c.builtIn, again);
        ASSERT_EQ(synth.synthesize(again, block.data(), stop), NoteSynth::Result::Rendered);
        // This compares the reference's whole length against synth.values(), so the reused buffer
        // must return exactly the same samples as the first render.
        EXPECT_TRUE(std::equal(expected.buffer.begin(), expected.buffer.end(), synth.values()));
    }
}

// GoogleTest parameter names may hold only letters, digits and underscores, so every other
// character is dropped. For example, "no loop, pitch at the root at 44.1 kHz" becomes
// "nolooppitchattherootat441kHz".
INSTANTIATE_TEST_SUITE_P(Cases, NoteSynthesisReference, ::testing::ValuesIn(synthCases()),
                         [](const ::testing::TestParamInfo<SynthCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(Interpolator, GivesThePlainFormulasValueForEveryWindowAndPosition)
{
    std::mt19937_64 random(5);
    // Odd trials use these uneven per-harmonic gains and even trials use unity, so both ways of
    // weighting are compared.
    const double gains[11] = {1.0, 0.9, 1.1, 0.5, 1.0, 2.0, 0.25, 1.0, 1.0, 0.75, 1.5};
    const double unity[11] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    for (const unsigned bytes : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(bytes);
        // The largest positive value for each width: 127, 32767, 8388607 and 2147483647, so noise
        // spans full scale.
        const std::int64_t amplitude = (std::int64_t{1} << (8 * bytes - 1)) - 1;
        const std::vector<unsigned char> block = makeBlock(Wave::Noise, 4000, bytes, amplitude);
        const std::vector<std::int64_t> points = reference::readPoints(block.data(), 4000, bytes);
        // One window serves all trials, so moveTo is tested from whatever state the previous move
        // left, both for small steps and for jumps.
        Interpolator window;
        for (int trial = 0; trial < 4000; ++trial) {
            // Mostly small forward moves, as in resampling, with jumps in between.
            std::int64_t w = trial % 7 == 0 ? static_cast<std::int64_t>(random() % 3980)
                                            : std::min<std::int64_t>(3980, std::max<std::int64_t>(window.start(), 0) +
                                                                               static_cast<std::int64_t>(random() % 3));
            // Positions fall in [w + 6, w + 7): the window's start plus 6, with a fraction in
            // millionths.
            const double p = static_cast<double>(w) + 6.0 + static_cast<double>(random() % 1000000) / 1000000.0;
            // moveTo takes the byte count as a template argument, so a runtime switch picks the
            // matching instantiation.
            switch (bytes) {
            case 1:
                window.moveTo<1>(w, block.data());
                break;
            case 2:
                window.moveTo<2>(w, block.data());
                break;
            case 3:
                window.moveTo<3>(w, block.data());
                break;
            default:
                window.moveTo<4>(w, block.data());
                break;
            }
            const double* g = trial % 2 ? gains : unity;
            // Compares doubles for exact equality: the engine and the plain formula must agree bit
            // for bit.
            ASSERT_EQ(window.value(p, g), reference::interpolate(points, w, p, g)) << "window " << w << " at " << p;
        }
    }
}

TEST(Interpolator, TheSeriesCosineAndSineTruncateAsTheLibrarysDoOrDeferToIt)
{
    std::vector<double> angles;
    // Every angle where 32768 cos or 32768 sin crosses an integer, and its neighbours.
    for (int k = -8481; k <= 0; ++k)
        angles.push_back(std::acos(k / 32768.0));
    // The sine crossings for 31651…32768, mapped to the angles above π/2, where the cosine
    // crossings above also lie.
    for (int k = 31651; k <= 32768; ++k)
        angles.push_back(M_PI - std::asin(k / 32768.0));
    const std::size_t crossings = angles.size();
    for (std::size_t i = 0; i < crossings; ++i) {
        double below = angles[i];
        double above = angles[i];
        // Four neighbouring doubles on each side: nextafter towards 0 steps down, and towards 4.0
        // steps up, because every angle here is below 4.
        for (int step = 0; step < 4; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 4.0);
            angles.push_back(below);
            angles.push_back(above);
        }
    }
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000000; ++i)
        angles.push_back(Interpolator::angle(6.0 + static_cast<double>(random() % 1000000007) / 1000000007.0, 0));
    angles.push_back(Interpolator::angle(6.0, 0));
    std::size_t deferred = 0;
    for (const double theta : angles) {
        std::int32_t cq;
        std::int32_t sq;
        std::int32_t libraryCq;
        std::int32_t librarySq;
        // The library value is computed for every angle, including the ones that are then
        // deferred.
        libraryCosSin(theta, libraryCq, librarySq);
        // A false return means the series leaves this angle to the library, so only decided angles
        // are compared.
        if (!seriesCosSin(theta, cq, sq)) {
            ++deferred;
            continue;
        }
        ASSERT_EQ(cq, libraryCq) << theta;
        ASSERT_EQ(sq, librarySq) << theta;
    }
    // Only the angles next to a boundary are left to the library.
    EXPECT_LT(deferred, 10 * crossings);
}

// Angles near every truncation boundary and at random, as the resampler gives them.
std::vector<double> boundaryAndRandomAngles()
{
    // A thinner set than the previous test: every 7th cosine crossing (1212 angles) and every 3rd
    // sine crossing (373 angles), with one neighbour on each side.
    std::vector<double> angles;
    for (int k = -8481; k <= 0; k += 7)
        angles.push_back(std::acos(k / 32768.0));
    for (int k = 31651; k <= 32768; k += 3)
        angles.push_back(M_PI - std::asin(k / 32768.0));
    const std::size_t crossings = angles.size();
    for (std::size_t i = 0; i < crossings; ++i) {
        angles.push_back(std::nextafter(angles[i], 0.0));
        angles.push_back(std::nextafter(angles[i], 4.0));
    }
    std::mt19937_64 random(13);
    for (int i = 0; i < 20000; ++i)
        angles.push_back(Interpolator::angle(6.0 + static_cast<double>(random() % 1000000007) / 1000000007.0, 0));
    // Outside the series' range.
    angles.push_back(0.0);
    angles.push_back(M_PI);
    // Shuffling mixes boundary, random and out-of-range angles within each run, so a deferral can
    // fall in any lane.
    std::shuffle(angles.begin(), angles.end(), random);
    return angles;
}

TEST(HarmonicSums, EveryPathsSeriesGivesTheScalarCosinesAndDefersTheSameAngles)
{
    const std::vector<double> angles = boundaryAndRandomAngles();
    // One run is reused for every path and every run length.
    auto run = std::make_unique<HarmonicRun>();
    for (const SimdPath path : availableSimdPaths()) {
        SCOPED_TRACE(simdPathName(path));
        const SimdKernels kernels = simdKernels(path);
        // Runs of every length up to the longest, so every tail is taken.
        for (std::size_t at = 0, count = 1; at < angles.size(); at += count, count = count % kHarmonicRun + 1) {
            // The last run is clipped to the angles left.
            count = std::min(count, angles.size() - at);
            std::copy_n(angles.begin() + static_cast<std::ptrdiff_t>(at), count, run->thetas);
            // Returns a mask: bit j set means angle j was deferred, so cosines[j] and sines[j] are
            // not compared for it.
            const std::uint64_t deferred = kernels.cosSin(*run, static_cast<std::uint32_t>(count));
            for (std::size_t j = 0; j < count; ++j) {
                std::int32_t cq = 0;
                std::int32_t sq = 0;
                const bool decided = seriesCosSin(run->thetas[j], cq, sq);
                // A path must defer exactly the angles the scalar series defers, and no others.
                ASSERT_EQ(((deferred >> j) & 1) == 0, decided) << run->thetas[j];
                if (decided) {
                    ASSERT_EQ(run->cosines[j], cq) << run->thetas[j];
                    ASSERT_EQ(run->sines[j], sq) << run->thetas[j];
                }
            }
        }
    }
}

TEST(HarmonicSums, EveryPathSumsTheHarmonicsAsTheScalarSum)
{
    std::mt19937_64 random(17);
    const double gains[11] = {1.0, 0.9, 1.1, 0.5, 1.0, 2.0, 0.25, 1.0, 1.0, 0.75, 1.5};
    auto run = std::make_unique<HarmonicRun>();
    for (std::uint32_t j = 0; j < kHarmonicRun; ++j) {
        // Cosines and sines as the interpolator's angles give them, extremes included.
        run->cosines[j] = j == 0 ? -8481 : -static_cast<std::int32_t>(random() % 8482);
        run->sines[j] = j == 1 ? 32768 : 31651 + static_cast<std::int32_t>(random() % 1118);
        for (int m = 0; m < 11; ++m)
            run->coefficients[m][j] = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) *
                                      0x1p-27 * (j % 3 == 0 ? 1e6 : 1.0);
        // Samples that share their predecessor's window, and stretches that do not.
        run->windows[j] = j == 0 ? 0 : run->windows[j - 1] + static_cast<std::int32_t>(j / 16 % 2 == 0 ? random() % 2 : 1);
    }
    for (const SimdPath path : availableSimdPaths()) {
        SCOPED_TRACE(simdPathName(path));
        const SimdKernels kernels = simdKernels(path);
        for (const bool unity : {true, false}) {
            for (std::uint32_t count = 1; count <= kHarmonicRun; ++count) {
                double values[kHarmonicRun];
                kernels.sums(*run, count, gains, unity, values);
                for (std::uint32_t j = 0; j < count; ++j)
                    ASSERT_EQ(values[j], harmonicSum(run->cosines[j], run->sines[j],
                                                     &run->coefficients[0][run->windows[j]], HarmonicRun::kStride,
                                                     gains, unity))
                        << "sample " << j << " of " << count;
            }
        }
    }
}

TEST(HarmonicSums, EveryPathsCoefficientsOf16BitWindowsAreTheWindowsOwn)
{
    // Full-scale noise with the extremes, windows anywhere up to the block's last
    // point, and windows before its start.
    constexpr std::uint32_t kPoints = 3000;
    // kPoints - 8 requested points plus makeBlock's 8 extra gives exactly 3000 points.
    std::vector<unsigned char> block = makeBlock(Wave::Noise, kPoints - 8, 2, 32767);
    for (const std::size_t extreme : {100u, 101u, 2990u})
        block[2 * extreme + 1] = 0x80, block[2 * extreme] = 0;
    std::mt19937_64 random(19);
    auto run = std::make_unique<HarmonicRun>();
    std::int64_t starts[kHarmonicRun];
    for (const SimdPath path : availableSimdPaths()) {
        const SimdKernels kernels = simdKernels(path);
        // Paths with no dedicated 16-bit coefficient kernel are skipped.
        if (!kernels.coefficients16)
            continue;
        SCOPED_TRACE(simdPathName(path));
        // Windows anywhere; windows one point apart, as below one point per sample,
        // the last of them at the block's end; and one point apart across its start.
        const std::int64_t lastStart = kPoints - 12;
        for (const int placing : {0, 1, 2}) {
            for (std::uint32_t count = 1; count <= kHarmonicRun; ++count) {
                for (std::uint32_t j = 0; j < count; ++j) {
                    if (placing == 0)
                        starts[j] = static_cast<std::int64_t>(random() % (kPoints - 11 + 20)) - 20 + 1;
                    else
                        starts[j] = placing == 1 ? lastStart - count + 1 + j : std::int64_t{j} - 5;
                }
                kernels.coefficients16(block.data(), starts, count, *run);
                for (std::uint32_t j = 0; j < count; ++j) {
                    Interpolator window;
                    // A start of 0 or below is expected to give all-zero coefficients. The
                    // reference window is moved only for positive starts.
                    if (starts[j] > 0)
                        window.moveTo<2>(starts[j], block.data());
                    for (int m = 0; m < Interpolator::kHarmonics; ++m)
                        ASSERT_EQ(run->coefficients[m][j], starts[j] > 0 ? window.scaled()[m] : 0.0)
                            << "window at " << starts[j] << ", harmonic " << m + 1;
                }
            }
        }
    }
}

TEST(Interpolator, ItsSineTableHasTheQuarterWaveAndItsSymmetry)
{
    // Every product of harmonic m and multiple n from 1 to 11 must read the same entry as the
    // plain quarter-wave table.
    for (int m = 1; m <= 11; ++m)
        for (int n = 1; n <= 11; ++n)
            EXPECT_EQ(kHarmonicSines.q[n][m - 1], reference::sine4096(m * n)) << m << " x " << n;
    // These pin the table's shape: the peak at 6 and the trough at 18 put a full turn at 24 steps.
    // 1 and 11 mirror each other about 6, and 13 is the negation of 11.
    EXPECT_EQ(reference::sine4096(6), 4096);
    EXPECT_EQ(reference::sine4096(18), -4096);
    EXPECT_EQ(reference::sine4096(1), 1060);
    EXPECT_EQ(reference::sine4096(11), 1060);
    EXPECT_EQ(reference::sine4096(13), -1060);
}

TEST(Frequency, MiddleCAndTheOctavesAroundIt)
{
    // 6000 cents is 261.63 Hz. Each 1200 cents doubles it (7200) or halves it (4800).
    EXPECT_DOUBLE_EQ(frequencyOfCents(6000), 261.63);
    EXPECT_DOUBLE_EQ(frequencyOfCents(7200), 523.26);
    EXPECT_DOUBLE_EQ(frequencyOfCents(4800), 130.815);
    // octaveTable gives the same frequency in integer thousandths: 261.63 Hz is 261630.
    EXPECT_EQ(octaveTable(0), 261630u);
    EXPECT_EQ(octaveTable(1200), 523260u);
}

TEST(Frequency, EqualsThePlainFormulaOverTheWholePitchRange)
{
    // Exhaustive over all 65536 sixteen-bit pitches, compared with ASSERT_EQ, so every bit must
    // match.
    for (int c = -32768; c <= 32767; ++c)
        ASSERT_EQ(frequencyOfCents(c), reference::frequency(c)) << c;
    // Beyond the 16-bit pitches the frequency saturates; far below it, it is 0.
    EXPECT_EQ(frequencyOfCents(100000), frequencyOfCents(32767));
    EXPECT_EQ(frequencyOfCents(-32768), 0.0);
    EXPECT_GT(frequencyOfCents(32767), 0.0);
}

struct NormalizeCase {
    const char* name;
    std::uint32_t total;
    std::uint32_t noteOff;
    std::uint32_t rate;
    std::uint32_t expectedTotal;
    std::uint32_t expectedNoteOff;
    std::uint32_t expectedRelease;
};

TEST(NormalizeRequest, CutsTheLengthToOneAndAHalfNoteOffAndKeepsATenthOfASecondOfRelease)
{
    // A length beyond 1.5 × noteOff is cut (20000 → 30000). A release shorter than rate / 10 =
    // 4410 is lengthened (21000 → 24410). An odd noteOff rounds down (3333 × 1.5 = 4999.5 → 4999).
    // For 0xF0000000, 1.5 × noteOff would exceed 32 bits, so the total stays at 0xFFFFFFFF.
    const NormalizeCase cases[] = {
        {"a length beyond 1.5 x noteOff is cut", 100000, 20000, 44100, 30000, 20000, 10000},
        {"a release under rate / 10 is lengthened", 21000, 20000, 44100, 24410, 20000, 4410},
        {"noteOff beyond the length is cut to it", 10000, 50000, 44100, 14410, 10000, 4410},
        {"a silent length still releases", 0, 0, 44100, 4410, 0, 4410},
        {"an odd noteOff rounds the cut down", 9999, 3333, 8000, 4999, 3333, 1666},
        {"a huge noteOff does not wrap", 0xFFFFFFFF, 0xF0000000, 44100, 0xFFFFFFFF, 0xF0000000, 0x0FFFFFFF},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRequest r = answer(c.total, c.noteOff, 1000);
        r.outRate = c.rate;
        const NoteShape shape = normalizeRequest(r);
        EXPECT_EQ(r.totalSamples, c.expectedTotal);
        EXPECT_EQ(r.noteOff, c.expectedNoteOff);
        EXPECT_EQ(shape.release, c.expectedRelease);
    }
}

TEST(NormalizeRequest, TheLowPassIsOffWithoutCutoffAndFromAbout13kHz)
{
    const struct {
        std::uint32_t cutoff;
        bool off;
    } cases[] = {{0, true}, {20000000, true}, {13000000, true}, {12800000, false}, {1000000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cutoff);
        SampleRequest r = answer(1000, 1000, 1000);
        r.cutoff = c.cutoff;
        const NoteShape shape = normalizeRequest(r);
        if (c.off) {
            EXPECT_EQ(shape.lowPass, 1.0);
        } else {
            // x is the angular cutoff per output sample; at 1 kHz and 44.1 kHz it is about 0.1425.
            const double x = 2.0 * M_PI * (c.cutoff / 1000.0) / 44100.0;
            EXPECT_EQ(shape.lowPass, std::exp(-x) - 1.0 + x);
            EXPECT_LT(shape.lowPass, 1.0);
        }
    }
}

TEST(NormalizeRequest, EnvelopeEndsBeyondNoteOffFallAwayWithTheirLevels)
{
    SampleRequest r = answer(10000, 5000, 1000);
    // With noteOff at 5000, the attack end (6000) and decay end (7000) lie beyond it and are
    // zeroed. Their levels then take the previous level: attack takes start (-100) and decay takes
    // hold (-300).
    r.attackEnd = 6000;
    r.holdEnd = 4000;
    r.decayEnd = 7000;
    r.levelStart = -100;
    r.levelAttack = -200;
    r.levelHold = -300;
    r.levelDecay = -400;
    r.levelNoteOff = -1000;
    const NoteShape shape = normalizeRequest(r);
    EXPECT_EQ(r.attackEnd, 0u);
    EXPECT_EQ(r.holdEnd, 4000u);
    EXPECT_EQ(r.decayEnd, 0u);
    EXPECT_EQ(r.levelAttack, -100);
    EXPECT_EQ(r.levelHold, -300);
    EXPECT_EQ(r.levelDecay, -300);
    // The hold slope runs from the attack level -100 to the hold level -300 over 4000 samples.
    EXPECT_EQ(shape.slopeHold, -200.0 / 4000.0);
    // The release slope is -1000 minus -300, divided by 5000, the noteOff.
    EXPECT_EQ(shape.slopeRelease, -700.0 / 5000.0);
}

TEST(NormalizeRequest, OscillatorPeriodsAreMultiplesOfFourAndNeedARate)
{
    SampleRequest r = answer(1000, 1000, 1000);
    // The rate is in thousandths of a hertz: 44100 × 1000 / 7000 = 6300, already a multiple of 4.
    r.tremoloRate = 7000; // 6300 samples
    r.tremoloDepth = 100;
    r.vibratoRate = 0;
    r.vibratoDepth = 50;
    const NoteShape shape = normalizeRequest(r);
    EXPECT_EQ(shape.tremoloPeriod, 6300);
    EXPECT_EQ(r.tremoloDepth, 100);
    // A rate of 0 gives no period and clears the depth, so the vibrato is off even though a depth
    // was asked for.
    EXPECT_EQ(shape.vibratoPeriod, 0);
    EXPECT_EQ(r.vibratoDepth, 0);
    EXPECT_EQ(oscillatorPeriod(44100, 3000), 14700);
    // 44100000 / 6001 = 7348.8, giving 7348. A negative rate gives 0.
    EXPECT_EQ(oscillatorPeriod(44100, 6001), 7348);
    EXPECT_EQ(oscillatorPeriod(44100, -5), 0);
}

TEST(NormalizeRequest, DefaultSmoothingIsEightSamplesAt44kHzAndNoneAt8kHz)
{
    SampleRequest r = answer(1000, 1000, 1000);
    EXPECT_EQ(normalizeRequest(r).smoothingWidth, 8u);
    r.outRate = 8000;
    // At 8 kHz the width is a single sample.
    EXPECT_EQ(normalizeRequest(r).smoothingWidth, 1u);
}

TEST(NormalizeRequest, BlocksThatCannotBePlayedGiveASilentNote)
{
    const struct {
        const char* name;
        void (*spoil)(SampleRequest&);
    } cases[] = {
        {"points of no bytes", [](SampleRequest& r) { r.sampleBytes = 0; }},
        {"points of five bytes", [](SampleRequest& r) { r.sampleBytes = 5; }},
        {"a start at the block's end", [](SampleRequest& r) { r.startOffset = r.sampleLength; }},
        {"a root pitch without frequency", [](SampleRequest& r) { r.rootPitch = -32768; }},
        {"an output rate of 0", [](SampleRequest& r) { r.outRate = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRequest r = answer(1000, 1000, 1000);
        // Each request is first shown to be playable, so the spoiled field alone makes the note
        // silent.
        EXPECT_FALSE(normalizeRequest(r).silent);
        c.spoil(r);
        EXPECT_TRUE(normalizeRequest(r).silent);
    }
}

// A plain note of the scene, synthesized by the engine.
std::vector<std::int32_t> synthesized(SampleRequest r, const std::vector<unsigned char>& block, int pitch = 60)
{
    SynthCase c{"plain", r};
    c.pitch = pitch;
    // The scene uses the given pitch with tune 0, and the request's pitch is formed the same way:
    // 60 gives 6000 cents.
    Scene scene(c);
    PreparedNote note;
    note.request = r;
    note.request.pitch = static_cast<std::int16_t>(pitch * 100);
    prepareNote(*scene.note, *scene.track, *scene.durad, false, note);
    // Default-constructed, unlike the reference test, which names each instruction-set path.
    NoteSynth synth;
    const std::atomic<std::int32_t> stop{0};
    EXPECT_EQ(synth.synthesize(note, block.data(), stop), NoteSynth::Result::Rendered);
    return {synth.values(), synth.values() + note.request.totalSamples};
}

TEST(NoteSynth, AReadPositionThatNeverPassesSixGivesOnlyZeros)
{
    SampleRequest r = answer(20000, 15000, 1000);
    // At sample k the read position is about 1 + k / 4410, so after 20000 samples it is only about
    // 5.5.
    r.sampleRate = 10; // 1/4410 point per sample: the read position stays below 6
    const std::vector<std::int32_t> values = synthesized(r, makeBlock(Wave::Sine, 1000, 2, 20000));
    ASSERT_EQ(values.size(), 20000u);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](std::int32_t v) { return v == 0; }));
}

TEST(NoteSynth, TheReadPositionMovesOnePointPerSampleAtTheRootAndTwoAnOctaveHigher)
{
    // A block of 1000 points without loop sounds until the read position reaches 994.
    const struct {
        int pitch;
        std::size_t samples;
    } cases[] = {{60, 993}, {72, 496}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        const std::vector<std::int32_t> values =
            synthesized(answer(20000, 15000, 1000), makeBlock(Wave::Sine, 1000, 2, 20000, 50), c.pitch);
        ASSERT_NE(values[c.samples - 1], 0);
        EXPECT_TRUE(std::all_of(values.begin() + static_cast<std::ptrdiff_t>(c.samples), values.end(),
                                [](std::int32_t v) { return v == 0; }));
    }
}

TEST(NoteSynth, ABlockWithoutLoopEndsSixPointsBeforeItsEnd)
{
    const struct {
        const char* name;
        std::uint32_t loopStart;
        std::uint32_t loopEnd;
    } cases[] = {{"no loop points", 0, 0}, {"a loop end not above its start", 800, 500},
                 {"a loop end beyond the block", 100, 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRequest r = answer(20000, 15000, 1000);
        r.loopStart = c.loopStart;
        r.loopEnd = c.loopEnd;
        const std::vector<std::int32_t> values = synthesized(r, makeBlock(Wave::Sine, 1000, 2, 20000, 50));
        // The read position at sample k is k + 1 points: the note ends where it
        // reaches point 994.
        const double step = frequencyOfCents(6000) * (44100.0 / frequencyOfCents(6000) / 44100.0);
        std::size_t end = 0;
        // Counts the positions step, 2·step, … below 994; this is the number of sounding samples.
        for (double p = step; p < 994.0; p += step)
            ++end;
        ASSERT_NE(values[end - 1], 0);
        EXPECT_TRUE(std::all_of(values.begin() + static_cast<std::ptrdiff_t>(end), values.end(),
                                [](std::int32_t v) { return v == 0; }));
    }
}

TEST(NoteSynth, ALoopWrapsByExactlyItsLength)
{
    // A sine of 50 points looped over 10 of its periods sounds like the sine itself.
    SampleRequest looped = answer(20000, 15000, 1600);
    // The loop is 500 points, ten whole periods of 50, so a wrap lands on the same phase. Only
    // rounding in the interpolation, at most 2, may differ from the unlooped block.
    looped.loopStart = 1000;
    looped.loopEnd = 1500;
    const std::vector<std::int32_t> wrapped = synthesized(looped, makeBlock(Wave::Sine, 1600, 2, 20000, 50));
    const std::vector<std::int32_t> straight =
        synthesized(answer(20000, 15000, 40000), makeBlock(Wave::Sine, 40000, 2, 20000, 50));
    ASSERT_EQ(wrapped.size(), straight.size());
    std::int32_t largest = 0;
    for (std::size_t k = 0; k < wrapped.size(); ++k)
        largest = std::max(largest, std::abs(wrapped[k] - straight[k]));
    EXPECT_LE(largest, 2);
    // The peak check guards against both notes being silent and so trivially equal.
    EXPECT_GT(*std::max_element(wrapped.begin(), wrapped.end()), 5000);
}

TEST(NoteSynth, WithoutSegmentsTheLevelFallsStraightFromStartToNoteOff)
{
    // Constant points read one per sample, no filter: every sample interpolates the
    // same value, and the envelope alone shapes the note.
    SampleRequest r = answer(30000, 20000, 40000);
    r.levelStart = -100;
    r.levelNoteOff = -2100;
    r.delayEnd = 50;
    const std::vector<std::int32_t> values = synthesized(r, makeBlock(Wave::Constant, 40000, 2, 10000));
    // The level table of the scene: -250 (the note) - 300 (the music) = -550 mB.
    const auto level = [](std::uint32_t i) {
        // The level falls from -100 at the start to -2100 at noteOff 20000, on top of -550. At i =
        // 5000 that is -650 - 500 = -1150 mB.
        return -550 - 100 + static_cast<std::int64_t>(std::floor(i * (-2000.0 / 20000.0)));
    };
    // Dividing out the gain at sample 100 recovers the interpolated constant, which the other
    // samples are then checked against.
    const double raw = values[100] / levelGain(level(100));
    ASSERT_GT(raw, 1000.0);
    for (const std::uint32_t i : {50u, 777u, 5000u, 12345u, 19999u}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(values[i], raw * levelGain(level(i)), 1.0);
    }
    // After noteOff the last level holds, under the release fade.
    const double last = raw * levelGain(level(19999));
    // The release lasts 30000 - 20000 = 10000 samples, so its first sample is scaled by 9999 /
    // 10000.
    EXPECT_NEAR(values[20000], last * (9999.0 / 10000.0), 2.0);
}

TEST(NoteSynth, ValuesBeyondThirtyTwoBitsSaturateInsteadOfWrapping)
{
    const struct {
        const char* name;
        Wave wave;
        unsigned bytes;
        std::int64_t amplitude;
        std::int16_t level;
    } cases[] = {
        {"a sine 10^10 times louder than full scale", Wave::Sine, 2, 20000, 20000},
        {"full-scale noise in a 32-bit block at 0 dB", Wave::Noise, 4, 2147483647, 550},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRequest r = answer(20000, 15000, 40000);
        r.sampleBytes = static_cast<std::uint16_t>(c.bytes);
        r.outBytes = static_cast<std::uint16_t>(c.bytes);
        const std::vector<unsigned char> block = makeBlock(c.wave, 40000, c.bytes, c.amplitude);
        // The same block at -3000 mB stays within range and gives the reference signs.
        SampleRequest quiet = r;
        quiet.levelStart = -3000;
        quiet.levelNoteOff = -3000;
        r.levelStart = c.level;
        r.levelNoteOff = c.level;
        const std::vector<std::int32_t> loud = synthesized(r, block, 67);
        const std::vector<std::int32_t> soft = synthesized(quiet, block, 67);
        ASSERT_EQ(loud.size(), soft.size());
        // Both rails must be reached, or the test would not show saturation at all.
        EXPECT_GT(std::count(loud.begin(), loud.end(), std::numeric_limits<std::int32_t>::max()), 0);
        EXPECT_GT(std::count(loud.begin(), loud.end(), std::numeric_limits<std::int32_t>::min()), 0);
        // The same note at a lower level has the same signs: a wrapped value would
        // have turned a peak into its opposite.
        for (std::size_t k = 0; k < loud.size(); ++k) {
            // Zeros in the quiet render carry no sign, so they are skipped.
            if (soft[k] != 0) {
                ASSERT_EQ(loud[k] > 0, soft[k] > 0) << k;
            }
        }
    }
}

TEST(NoteSynth, StopsWhenTheStopWordIsSet)
{
    SynthCase c{"plain", answer(30000, 20000, 40000)};
    Scene scene(c);
    PreparedNote note;
    note.request = c.request;
    prepareNote(*scene.note, *scene.track, *scene.durad, false, note);
    const std::vector<unsigned char> block = makeBlock(Wave::Sine, 40000, 2, 20000);
    NoteSynth synth;
    // The stop word is already set before synthesize is called.
    const std::atomic<std::int32_t> stop{1};
    EXPECT_EQ(synth.synthesize(note, block.data(), stop), NoteSynth::Result::Stopped);
}

TEST(NoteSynth, ANoteTooLongForItsBufferIsSkipped)
{
    // A length of 0xFFFFFFFF survives normalisation, as the huge-noteOff case above shows, so the
    // buffer would need over four billion samples.
    SynthCase c{"plain", answer(0xFFFFFFFF, 0xF0000000, 40000)};
    Scene scene(c);
    PreparedNote note;
    note.request = c.request;
    prepareNote(*scene.note, *scene.track, *scene.durad, false, note);
    const std::vector<unsigned char> block = makeBlock(Wave::Sine, 40000, 2, 20000);
    NoteSynth synth;
    const std::atomic<std::int32_t> stop{0};
    EXPECT_EQ(synth.synthesize(note, block.data(), stop), NoteSynth::Result::Skipped);
    // Skipping must leave the buffer small, below 2^20 samples, rather than grow it towards the
    // note's length.
    EXPECT_LT(synth.capacity(), std::size_t{1} << 20);
}

} // namespace
} // namespace orlim::testing
