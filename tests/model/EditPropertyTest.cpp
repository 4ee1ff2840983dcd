// Random edit sequences, from a fixed seed, keep every list invariant after each step.

#include "engine/model/Editing.h"

#include "engine/formats/RwmFile.h"

#include "engine/model/DuradEngine.h"
#include "engine/model/List.h"
#include "engine/model/Timeline.h"
#include "tests/model/ModelInvariants.h"
#include "tests/model/ModelTestHelpers.h"
#include "tests/model/RandomEditor.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orlim {
namespace {

// The generator's edits applied through the model's own operations.
struct ModelEdits {
    static int trackCount(const Durad& d) { return orlim::trackCount(d); }
    // Returns 0 when trackAt finds no track, as for t = -1 or t = trackCount, which the
    // generator's pick(-1, tracks) can draw, so the generator can skip note picking there.
    static int noteCount(Durad& d, int t)
    {
        const Track* track = trackAt(d, t);
        return track ? listCount(track->notes) : 0;
    }
    // Has no null check on the track; the generator calls it only after noteCount returned more
    // than 0, which means the track exists.
    static Note* noteAt(Durad& d, int t, int i) { return listAt(trackAt(d, t)->notes, i); }
    static void insertNote(Durad& d, int t, std::uint32_t p, int pitch, int duration)
    {
        orlim::insertNote(d, t, p, pitch, duration);
    }
    static void deleteNote(Durad& d, int t, std::uint32_t p, int pitch) { orlim::deleteNote(d, t, p, pitch); }
    static void modifyNote(Durad& d, int t, std::uint32_t p, int pitch, std::uint32_t np, int npitch, int nd)
    {
        orlim::modifyNote(d, t, p, pitch, np, npitch, nd);
    }
    static void insertClef(Durad& d, int t, std::uint32_t p, int clef, int key) { orlim::insertClef(d, t, p, clef, key); }
    static void deleteClef(Durad& d, int t, std::uint32_t p) { orlim::deleteClef(d, t, p); }
    static void insertLoud(Durad& d, int t, std::uint32_t p, int l) { orlim::insertLoud(d, t, p, l); }
    static void deleteLoud(Durad& d, int t, std::uint32_t p) { orlim::deleteLoud(d, t, p); }
    static void insertPano(Durad& d, int t, std::uint32_t p, int x, int y, int z) { orlim::insertPano(d, t, p, x, y, z); }
    static void deletePano(Durad& d, int t, std::uint32_t p) { orlim::deletePano(d, t, p); }
    static void insertTempo(Durad& d, std::uint32_t p, int tempo) { orlim::insertTempo(d, p, tempo); }
    static void deleteTempo(Durad& d, std::uint32_t p) { orlim::deleteTempo(d, p); }
    static void insertBeat(Durad& d, std::uint32_t p, int beats, int ticks) { orlim::insertBeat(d, p, beats, ticks); }
    static void deleteBeat(Durad& d, std::uint32_t p) { orlim::deleteBeat(d, p); }
    static void insertSource(Durad& d, int t, const void* r) { orlim::insertSource(d, t, r); }
    static void insertEffect(Durad& d, int t, const void* r) { orlim::insertEffect(d, t, r); }
    static void deleteSource(Durad& d, int t, int i) { orlim::deleteSource(d, t, i); }
    static void deleteEffect(Durad& d, int t, int i) { orlim::deleteEffect(d, t, i); }
    static void insertTrack(Durad& d, int i, const char* name) { orlim::insertTrack(d, i, name); }
    static void deleteTrack(Durad& d, int i) { orlim::deleteTrack(d, i); }
    static void moveTrack(Durad& d, int from, int to) { orlim::moveTrack(d, from, to); }
    static void deleteBlock(Durad& d, const Selection& s) { orlim::deleteBlock(d, s); }
    static void copyBlock(Durad& d, const Selection& s) { orlim::copyBlock(d, s); }
    static void pasteBlock(Durad& d, int t, std::uint32_t p, int parts) { orlim::pasteBlock(d, t, p, parts); }
    static void copyTrack(Durad& from, int ft, Durad& to, int tt) { orlim::copyTrack(from, ft, to, tt); }
    static void changeTrackInPlace(Durad& d, int t, std::uint32_t p, const std::function<std::uint32_t()>& draw)
    {
        // In-place changes through returned records, then the caller marks them.
        if (Track* track = trackAt(d, t)) {
            // The position test leaves the first loudness point where it is. The added 1 keeps a
            // moved point off position 0, since draw() returns at least 0, so the first point
            // stays the only one at 0.
            if (LoudPoint* loud = loudInForce(*track, p); loud->position != 0)
                loud->position = draw() + 1;
            if (SourceNode* source = sourceInForce(*track, p))
                writeField<std::uint32_t>(source->entry.data(), 8, draw());
            markChanged(d, t);
        }
    }
    static void changeMusicInPlace(Durad& d, std::uint32_t p, int beatTicks, const std::function<std::uint32_t()>& draw)
    {
        // Beat ticks are drawn as 1 << pick(2, 6), so 4 to 64, which fits the 8-bit field.
        beatInForce(d, p)->beatTicks = static_cast<std::uint8_t>(beatTicks);
        if (TempoPoint* tempo = tempoInForce(d, p); tempo->position != 0)
            tempo->position = draw() + 1;
        // Track -1 marks the music-wide lists (beats and tempo) rather than a track, matching the
        // Api contract's "marks the music changed".
        markChanged(d, -1);
    }
    static void measureTable(Durad& d, int first, int& last, int firstMeasure, int lastMeasure)
    {
        orlim::measureTable(d, first, last, firstMeasure, lastMeasure);
    }
    // Looks only in the first track, as the Api contract says for this lookup.
    static void noteAtOrAfter(Durad& d, std::uint32_t p) { orlim::noteAtOrAfter(*d.tracks, p); }
    static void timeOfPosition(Durad& d, std::uint32_t p, int subTicks) { orlim::timeOfPosition(d, p, subTicks); }
    static void positionOfTime(Durad& d, std::uint32_t ms) { orlim::positionOfTime(d, ms); }
};

using RandomEditor = testing::RandomEditor<ModelEdits>;

TEST(EditProperty, RandomEditsKeepEveryListInvariant)
{
    // A fixed seed makes every run draw the same 6000 edits, so a failure at a given step and edit
    // name can be replayed.
    RandomEditor editor(20240611);
    Durad durad(nullptr);
    Durad other(nullptr);
    for (int step = 0; step < 6000; ++step) {
        const std::string name = editor.edit(durad, other);
        const std::string broken = testing::brokenInvariant(durad);
        ASSERT_TRUE(broken.empty()) << "step " << step << " (" << name << "): " << broken;
        // Also checks other, since copy track out writes into it.
        ASSERT_TRUE(testing::brokenInvariant(other).empty()) << "step " << step << " (" << name << ")";
        // On step 0 and every 97th step after it, a duplicate must equal the original and keep the
        // invariants too.
        if (step % 97 == 0) {
            const std::unique_ptr<Durad> copy = duplicateDurad(durad);
            ASSERT_TRUE(testing::sameMusic(*copy, durad)) << "step " << step;
            ASSERT_TRUE(testing::brokenInvariant(*copy).empty());
        }
    }
    // Guards against a sequence whose deletes leave the music empty, where the invariants would
    // hold trivially.
    EXPECT_GT(musicLength(durad), 0u) << "the sequence built some music";
}

TEST(EditProperty, RandomlyEditedMusicSurvivesASaveAndLoad)
{
    RandomEditor editor(99);
    testing::TempDir dir;
    const std::string path = dir.file("edited.rwm");
    Durad durad(nullptr);
    Durad other(nullptr);
    // Saves and reloads at steps 150, 300, ... 1500, ten round trips in all.
    for (int step = 1; step <= 1500; ++step) {
        const std::string name = editor.edit(durad, other);
        if (step % 150 != 0)
            continue;
        ASSERT_TRUE(writeRwm(durad, path)) << "step " << step;
        Durad loaded(nullptr);
        ASSERT_TRUE(readRwm(loaded, path)) << "step " << step;
        // Loading normalizes, which drops what editing may leave for the next
        // normalization (a note of no duration, for one).
        const std::unique_ptr<Durad> saved = duplicateDurad(durad);
        // The comparison is against a normalized copy, so durad itself is left as editing left it
        // for the next edits.
        normalizeAll(*saved);
        ASSERT_TRUE(testing::sameMusic(*saved, loaded)) << "step " << step << " (" << name << ")";
        // A freshly loaded Durad must not count as changed.
        ASSERT_FALSE(isChanged(loaded));
    }
}

TEST(EditProperty, NormalizationOfAValidDuradChangesNothing)
{
    RandomEditor editor(7);
    Durad durad(nullptr);
    Durad other(nullptr);
    for (int step = 0; step < 800; ++step)
        editor.edit(durad, other);
    const std::unique_ptr<Durad> before = duplicateDurad(durad);
    // Clearing first means isChanged afterwards reflects normalizeAll alone.
    clearChanged(durad);
    normalizeAll(durad);
    EXPECT_FALSE(isChanged(durad));
    EXPECT_TRUE(testing::sameMusic(*before, durad));
}

} // namespace
} // namespace orlim
