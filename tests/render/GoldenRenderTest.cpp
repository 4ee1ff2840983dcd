// A golden render: a small piece that uses every part of the render path, whose
// bytes must stay the same on every build and machine, instruction-set path and
// thread count. Regenerate the fingerprint
// only on purpose, saying why in the commit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/HarmonicSums.h"
#include "platform/Settings.h"
#include "tests/render/RenderFixture.h"

namespace orlim::testing {
namespace {

// Folds the bytes one at a time, xor then multiply modulo 2^64, in the manner of 64-bit FNV-1a.
// The result depends on byte order as well as content, so a moved sample changes it just as a
// changed one does. An empty vector returns the starting value. It only detects change; it proves
// nothing about why the bytes moved.
std::uint64_t fingerprint(const std::vector<unsigned char>& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 0x100000001b3u;
    }
    return hash;
}

class GoldenRender : public RenderFixture {};

TEST_F(GoldenRender, APieceUsingEveryPartOfTheRenderPathKeepsItsBytes)
{
    // The same answer is reused for the source of track 1 further down, so a change to any of
    // these fields moves both tracks.
    SampleRequest answer = plainAnswer(6000);
    answer.sampleRate = 32000;
    answer.rootPitch = 6900;
    answer.startOffset = 3;
    answer.loopStart = 2000;
    answer.loopEnd = 5000;
    answer.delayEnd = 200;
    answer.attackEnd = 900;
    answer.decayEnd = 6000;
    answer.levelStart = -1500;
    answer.levelDecay = -400;
    answer.levelNoteOff = -1100;
    answer.vibratoRate = 5500;
    answer.vibratoDepth = 35;
    answer.vibratoDelay = 3000;
    answer.tremoloRate = 4000;
    answer.tremoloDepth = 150;
    answer.cutoff = 5000000;
    answer.attenuation = 120;
    addSource(0, testSource(0, TestSource::Sine, 18000, answer, TestSource::kNoteOffAtLength, 2000, 37));
    SampleRequest ramp = plainAnswer(3000);
    ramp.sampleBytes = 1;
    ramp.sampleRate = 22050;
    ramp.rootPitch = 4800;
    // A second source, 1-byte samples at 22050 Hz, starting at 96 and running to 4000, so one
    // track draws on two sources.
    addSource(0, testSource(96, TestSource::Ramp, 100, ramp, 4000, 0, 50));
    insertLoud(*music, 0, 40, -700);
    insertPano(*music, 0, 30, -12000, 0, 0);
    insertPano(*music, 0, 70, 15000, 0, 0);
    insertTempo(*music, 64, 5000);
    // Note i starts at tick 16 i, lasts 24 + 4 i ticks, and has delay 37 i and legato 700 + 100 i.
    // For example, i = 5 starts at tick 80, lasts 44, and has delay 185 and legato 1200.
    const int pitches[] = {60, 64, 67, 72, 55, 59};
    for (int i = 0; i < 6; ++i) {
        Note& note = addNote(0, static_cast<std::uint32_t>(16 * i), pitches[i], 24 + 4 * i);
        note.delay = static_cast<std::uint8_t>(37 * i);
        note.legato = static_cast<std::int16_t>(700 + 100 * i);
    }
    const CurvePoint expression[] = {{0, -300}, {500, 200}, {1000, -600}};
    const CurvePoint portamento[] = {{300, 0}, {700, 120}};
    Note& curved = addNote(0, 40, 62, 40);
    setExpression(curved, expression, 3);
    setPortamento(curved, portamento, 2);
    // Two notes on the same tick, so the mix sums notes that start together.
    addNote(0, 100, 48, 30);
    addNote(0, 100, 60, 30);
    addTrack();
    addSource(1, testSource(0, TestSource::Sine, 9000, answer, TestSource::kNoteOffAtLength, 500, 60));
    addEffect(1, testEffect(20, 50, TestEffect::Scale, 700));
    // Ten notes, at ticks 0, 12, ..., 108, with pitch 70 plus the position mod 5. For example,
    // tick 12 gives pitch 72.
    for (std::uint32_t position = 0; position < 120; position += 12)
        addNote(1, position, 70 + static_cast<int>(position % 5), 10);

    request.format = pcmFormat(2, 44100);
    // On every instruction-set path of this processor and with one thread or several,
    // each render starting the jitter sequence afresh.
    for (const SimdPath path : availableSimdPaths()) {
        for (const int threads : {1, 2, 4}) {
            SCOPED_TRACE(std::string(simdPathName(path)) + " with " + std::to_string(threads) + " threads");
            // The third argument 1 overwrites any value left by an earlier pass, so every pass
            // runs on the path it names.
            ASSERT_EQ(setenv("ORLIM_SIMD", std::string(simdPathName(path)).c_str(), 1), 0);
            ASSERT_TRUE(SettingsProfile("Orlim").writeInt("PLAYER", "THREADS", threads));
            resetRenderState();
            const std::vector<unsigned char> bytes = render(0, 120);
            // The size and the fingerprint are pinned together. A render of the right length with
            // different bytes, or the reverse, fails on every path and thread count alike.
            EXPECT_EQ(bytes.size(), 414924u);
            EXPECT_EQ(fingerprint(bytes), 11204701655657276900u);
            EXPECT_TRUE(errors.empty());
        }
    }
    // Clears the variable so that later tests in the process pick their instruction-set path as
    // usual.
    unsetenv("ORLIM_SIMD");
}

} // namespace
} // namespace orlim::testing
