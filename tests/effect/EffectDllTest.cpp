// effect.dll itself: its entry points by the contract, and notes rendered through
// the render pass with its records.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DynamicLibrary.h"
#include "plugin-api/PluginApi.h"
#include "plugins/effect/NoteEffects.h"
#include "tests/render/RenderFixture.h"

namespace orlim::testing {
namespace {

using effect::EffectSettings;
using effect::makeRecord;

// Loads effect.dll for each test and resolves its treat and last-error entry points; TearDown
// frees the library.
class EffectDll : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = loadPlugin("effect.dll");
        ASSERT_NE(library, nullptr);
        treat = reinterpret_cast<EffTreatFn>(resolveSymbol(library, kEffTreat));
        lastError = reinterpret_cast<EffGetLastErrorFn>(resolveSymbol(library, kEffGetLastError));
        ASSERT_NE(treat, nullptr);
        ASSERT_NE(lastError, nullptr);
    }
    void TearDown() override { freeLibrary(library); }

    LibraryHandle library = nullptr;
    EffTreatFn treat = nullptr;
    EffGetLastErrorFn lastError = nullptr;
};

TEST_F(EffectDll, NamesItselfWithoutAWindow)
{
    const auto about = reinterpret_cast<EffAboutFn>(resolveSymbol(library, kEffAbout));
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about(nullptr), "Orlim Effect Plug-in: note effects, echo and reverb.");
    // Help is only checked as exported, never called.
    EXPECT_NE(resolveSymbol(library, kEffHelp), nullptr);
}

TEST_F(EffectDll, TreatsANoteInPlaceOrInItsOwnLongerBuffer)
{
    EffectSettings builtIns;
    builtIns.switches = BuiltInEffect::kSwitchVibrato;
    std::vector<std::uint8_t> only144 = makeRecord(builtIns, "Vibrato", 0, 0);
    // The length field at offset 0 is cut to 144, so the record holds the built-in parameters
    // only.
    writeField<std::uint16_t>(only144.data(), 0, 144);
    // One thousand samples, each 700.
    std::vector<std::int32_t> note(1000, 700);
    SampleRequest request{};
    request.outRate = 44100;
    request.outBytes = 2;
    request.totalSamples = 1000;
    // This record returns the same buffer, keeps 1000 samples, leaves every sample at 700 and sets
    // no error text.
    EXPECT_EQ(treat(reinterpret_cast<const EffectEntry*>(only144.data()), &request, note.data()), note.data());
    EXPECT_EQ(request.totalSamples, 1000u);
    EXPECT_EQ(note, std::vector<std::int32_t>(1000, 700));
    EXPECT_STREQ(lastError(), "");

    EffectSettings echo;
    echo.effects = effect::kEffectEcho;
    const std::vector<std::uint8_t> record = makeRecord(echo, "Echo", 0, 0);
    // An echo needs room for its tail. The plug-in returns its own buffer, and totalSamples grows
    // by tailSamples(echo, 44100).
    const std::int32_t* out = treat(reinterpret_cast<const EffectEntry*>(record.data()), &request, note.data());
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, note.data());
    EXPECT_EQ(request.totalSamples, 1000u + effect::tailSamples(echo, 44100));
}

TEST_F(EffectDll, ANoteWithoutItsBufferFailsWithAText)
{
    const std::vector<std::uint8_t> record = makeRecord(EffectSettings{}, "Plain", 0, 0);
    SampleRequest request{};
    request.totalSamples = 10;
    // With no note buffer, treat returns null and lastError gives the reason.
    EXPECT_EQ(treat(reinterpret_cast<const EffectEntry*>(record.data()), &request, nullptr), nullptr);
    EXPECT_STREQ(lastError(), "The effect was given no note to treat.");
}

class EffectDllRender : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // One sine source and one note on track 0, so every render below plays the same note.
        addSource(0, testSource(0, TestSource::Sine, 12000));
        addNote(0, 0, 60, 32);
    }
    void TearDown() override
    {
        resetRenderState();
        RenderFixture::TearDown();
    }

    std::vector<unsigned char> renderWith(const std::vector<std::uint8_t>& record)
    {
        Track* track = trackAt(*music, 0);
        // Deletes every effect on track 0 first; each deleteEffect must report 1.
        while (track->effects)
            EXPECT_EQ(deleteEffect(*music, 0, 0), 1);
        if (!record.empty())
            addEffect(0, record);
        // Resetting before each render makes the renders independent of one another.
        resetRenderState();
        return render(0, 0);
    }
};

// A record of the built-in parameters written field by field, as a document made
// elsewhere holds it.
std::vector<std::uint8_t> handMadeBuiltIns()
{
    std::vector<std::uint8_t> r(144, 0);
    writeField<std::uint16_t>(r.data(), 0, 144);
    writeField<std::uint32_t>(r.data(), 8, 1000);
    setNameField(r.data(), 12, "effect.dll");
    // Offset 76 holds the switch bits. Eleven int16 harmonic gains follow from 102 (0, -15, ...,
    // with m = 10 at offset 122 holding -150), then nine int16 fields from 126 to 142.
    r[76] = 0x1F;
    for (std::size_t m = 0; m < 11; ++m)
        writeField<std::int16_t>(r.data(), 102 + 2 * m, static_cast<std::int16_t>(-15 * static_cast<int>(m)));
    const struct {
        std::size_t offset;
        std::int16_t value;
    } fields[] = {{126, -35}, {128, 2000}, {130, 6000}, {132, 40}, {134, 500}, {136, 3000}, {138, 25}, {140, 20}, {142, 150}};
    for (const auto& f : fields)
        writeField<std::int16_t>(r.data(), f.offset, f.value);
    return r;
}

// The same values as handMadeBuiltIns, in the order of its fields, written through EffectSettings.
EffectSettings sameAsHandMade()
{
    EffectSettings s;
    s.switches = 0x1F;
    for (std::size_t m = 0; m < 11; ++m)
        s.harmonicGains[m] = static_cast<std::int16_t>(-15 * static_cast<int>(m));
    s.levelOffset = -35;
    s.vibratoDelay = 2000;
    s.vibratoRate = 6000;
    s.vibratoDepth = 40;
    s.tremoloDelay = 500;
    s.tremoloRate = 3000;
    s.tremoloDepth = 25;
    s.smoothingBlendIn = 20;
    s.smoothingWidth = 150;
    return s;
}

TEST_F(EffectDllRender, TheModelsRecordRendersItsBuiltInParametersAsAHandMadeOne)
{
    const std::vector<unsigned char> plain = renderWith({});
    const std::vector<unsigned char> handMade = renderWith(handMadeBuiltIns());
    const std::vector<unsigned char> modelled = renderWith(makeRecord(sameAsHandMade(), "Custom", 0, 1000));
    EXPECT_TRUE(errors.empty());
    // The hand-made record must be audible, so the equality below is not trivial.
    EXPECT_NE(handMade, plain);
    // EXPECT_TRUE avoids printing both whole buffers when it fails.
    EXPECT_TRUE(modelled == handMade);
}

TEST_F(EffectDllRender, AnEchoSoundsOnAfterTheNote)
{
    const std::vector<unsigned char> plain = renderWith({});
    EffectSettings echo;
    echo.effects = effect::kEffectEcho;
    echo.echoTime = 200;
    const std::vector<unsigned char> echoed = renderWith(makeRecord(echo, "Echo", 0, 1000));
    EXPECT_TRUE(errors.empty());
    // The note sounds 33075 samples with its release; its echoes go on beyond.
    const std::size_t noteEnd = 6 + 33075;
    // Frames are 4 bytes each. 8820 frames are 200 ms at 44100 Hz, the echo time set above.
    ASSERT_GT(echoed.size() / 4, noteEnd + 8820);
    int loudest = 0;
    // Scans from 100 frames after the note ends up to 8820 frames after; a peak above 1000 there
    // must come from the echoes.
    for (std::size_t frame = noteEnd + 100; frame < noteEnd + 8820; ++frame)
        loudest = std::max(loudest, std::abs(RenderFixture::sample16(echoed, frame, 0)));
    EXPECT_GT(loudest, 1000);
    // Compares the first 8820 frames of both renders: the echo, delayed by 200 ms, adds nothing
    // before then.
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 4 * 8820, echoed.begin()))
        << "the first 200 ms are the note alone";
}

} // namespace
} // namespace orlim::testing
