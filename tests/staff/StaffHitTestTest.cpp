// The arithmetic under the pointer: snapping, the pitch a click writes, what a click
// hits, dotting, the selection's corners and the status text.
#include <gtest/gtest.h>

#include "editor/views/staff/StaffHitTest.h"
#include "tests/staff/StaffTestSupport.h"

namespace orlim::testing {
namespace {

using namespace staff;

// Every scene here is built for a window of this size, so the "below the view" case at kHeight +
// 30 falls outside it.
constexpr int kWidth = 1000;
constexpr int kHeight = 600;

// Builds a scene of the whole kWidth by kHeight window that begins at firstMeasure, with default
// settings unless others are given.
StaffScene sceneOf(Durad* music, int firstMeasure = 0, StaffSettings settings = {})
{
    return buildStaffScene(music, settings, firstMeasure, 0, kWidth, kHeight);
}

// The window y of a pitch on the first shown track in the treble clef with no key.
int yOfStep(const StaffScene& scene, int track, int stepsBelowCentre)
{
    // Window y grows downwards, so a positive count lies below the centre line and a negative one
    // above; at the default step of 4, -4 steps is 16 pixels above the centre.
    return scene.staffCentre(track) + stepsBelowCentre * scene.settings.step;
}

TEST(StaffSnapping, ClicksSnapToTheGridFromTheMeasuresStart)
{
    Music music = makeMusic();
    // At two pixels a tick, one 16-tick grid line is 32 pixels wide.
    const StaffScene scene = sceneOf(music.get(), 2); // h 2, r 16
    const MeasureSlot& first = scene.measureSlots[0];
    const MeasureSlot& second = scene.measureSlots[1];
    struct Case {
        int x;
        std::uint32_t tick;
    };
    // The snap is counted from each measure's start: 3 px is 1.5 ticks and 14 px is 7 ticks, both
    // nearer 0; 20 px is 10 ticks, nearer 16; 80 px is 40 ticks, halfway between 32 and 48, and it
    // goes to 32; 114 px is 57 ticks, nearer 64; a click 40 px left of the notes stays at the
    // measure's start.
    const Case cases[] = {
        {first.noteOrigin + 3, first.start},
        {first.noteOrigin + 20, first.start + 16},
        {first.noteOrigin + 14, first.start},
        {first.noteOrigin - 40, first.start},
        {second.noteOrigin + 2 * 40, second.start + 32},
        {second.noteOrigin + 2 * 57, second.start + 64},
    };
    for (const Case& c : cases) {
        // Names the x of a failing case in the report.
        SCOPED_TRACE(c.x);
        EXPECT_EQ(snappedTick(scene, c.x), c.tick);
    }
}

TEST(StaffPointer, PitchFollowsClefKeyAndTheMeasuresAccidentals)
{
    Music music = makeMusic();
    // One sharp raises every F in the measure unless something there cancels it.
    musGetClef(music.get(), 0, 0)->key = 1; // G major
    // The default step in pixels, used for the half-step offset below.
    const int s = 4;
    StaffScene scene = sceneOf(music.get());
    // 128 pixels is 64 ticks into the first measure, after the inserted note at tick 0.
    const int x = scene.measureSlots[0].noteOrigin + 2 * 64;
    EXPECT_EQ(pitchUnder(music.get(), scene, x, yOfStep(scene, 0, -4)), 78); // F sharp 5 on the top line
    EXPECT_EQ(pitchUnder(music.get(), scene, x, yOfStep(scene, 0, 0)), 71);  // B4 on the middle line
    // Half a step off rounds toward the centre line.
    EXPECT_EQ(pitchUnder(music.get(), scene, x, yOfStep(scene, 0, -4) + s / 2), 76);

    // An F natural earlier in the measure at that line holds for later clicks.
    musInsertNote(music.get(), 0, 0, 77, 32);
    // Rebuilt after the insert so the scene's layout includes the new note.
    scene = sceneOf(music.get());
    // The note 77 at tick 0 is an F natural on the top line, so a later click there in the same
    // measure gives 77, not 78.
    EXPECT_EQ(pitchUnder(music.get(), scene, x, yOfStep(scene, 0, -4)), 77);
    // The next measure starts afresh.
    const int next = scene.measureSlots[1].noteOrigin + 2;
    // Two pixels into the second measure, the key's F sharp, 78, applies again.
    EXPECT_EQ(pitchUnder(music.get(), scene, next, yOfStep(scene, 0, -4)), 78);
}

// 121 and 0 are the values this test expects for clicks far above and far below the staff.
TEST(StaffPointer, PitchStaysWithinTheNotesTheEngineTakes)
{
    Music music = makeMusic();
    musGetClef(music.get(), 0, 0)->clef = 3; // treble 8va
    StaffSettings settings;
    settings.step = 2;
    // A small step with the tallest band lets y 21 and 60 pixels below the centre lie many steps
    // from the staff: 60 px at step 2 is 30 steps.
    settings.heightFactor = 60;
    const StaffScene high = sceneOf(music.get(), 0, settings);
    EXPECT_EQ(pitchUnder(music.get(), high, high.measureSlots[0].noteOrigin, 21), 121);
    musGetClef(music.get(), 0, 0)->clef = 4; // bass 8va
    const StaffScene low = sceneOf(music.get(), 0, settings);
    EXPECT_EQ(pitchUnder(music.get(), low, low.measureSlots[0].noteOrigin, low.staffCentre(0) + 60), 0);
}

TEST(StaffPointer, WhatAClickHits)
{
    Music music = makeMusic(2);
    musInsertNote(music.get(), 0, 128 + 32, 71, 32);
    musInsertClef(music.get(), 0, 128 + 32, 0, 2);
    musInsertBeat(music.get(), 256, 3, 32);
    const StaffScene scene = sceneOf(music.get());
    // The default step, so 24 * s + 2 lands two pixels past a 96-pixel clef area.
    const int s = 4;
    const MeasureSlot& second = scene.measureSlots[1];
    const MeasureSlot& third = scene.measureSlots[2];
    const int centre = scene.staffCentre(0);
    struct Case {
        const char* name;
        int x;
        int y;
        int kind;
    };
    // In the second measure 2 * 64 px is tick 64 on the grid, 16 px is 8 ticks, halfway between
    // grid lines, and 2 * 32 px is tick 160, where the note and the clef change share a tick.
    const Case cases[] = {
        {"the ruler", 300, 10, hit::kNothing},
        {"the track label", 10, scene.staffCentre(1) - scene.settings.bandHeight() / 2 + 8, hit::kTrackLabel},
        {"the first clef area", 30, centre, hit::kClef},
        {"the first meter", 24 * s + 2, centre, hit::kBeat},
        {"the new meter", third.clefEnd + 2, centre, hit::kBeat},
        {"an empty place", second.noteOrigin + 2 * 64, centre, hit::kEmptyNote},
        {"between grid lines", second.noteOrigin + 16, centre, hit::kNothing},
        // A note at a clef change's tick is the note, not the clef.
        {"the note at the clef change", second.noteOrigin + 2 * 32, centre, hit::kNote},
        {"above the note at the clef change", second.noteOrigin + 2 * 32, centre - 6 * s, hit::kClef},
        {"left of the view", -5, centre, hit::kNothing},
        {"below the view", 300, kHeight + 30, hit::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the kind is compared here; the fields of one hit are checked below.
        EXPECT_EQ(hitTest(music.get(), scene, c.x, c.y).kind, c.kind);
    }
    // Over the ruler the track is the first shown one, never unset.
    EXPECT_EQ(hitTest(music.get(), scene, 300, 10).track, 0);
    // The note's tick is 128 + 32 = 160, and measure 1 is the second, counted from 0.
    const StaffHit note = hitTest(music.get(), scene, second.noteOrigin + 2 * 32, centre);
    EXPECT_EQ(note.tick, 160u);
    EXPECT_EQ(note.pitch, 71);
    EXPECT_EQ(note.measure, 1);
    // entry is an index into the scene's entries and is not negative once a note is hit.
    EXPECT_GE(note.entry, 0);
}

// A 32 or 16 gains half again and 48 becomes 64; a real length of 100 shown as 64 keeps its 100
// rather than dropping to 96.
TEST(StaffEditing, DotsLengthenAndNeverShorten)
{
    EXPECT_EQ(dottedLength(32, 32), 48);
    EXPECT_EQ(dottedLength(48, 48), 64);
    EXPECT_EQ(dottedLength(16, 16), 24);
    EXPECT_EQ(dottedLength(64, 100), 100); // shown as a half, really longer
}

TEST(StaffEditing, ASelectionDrawnUpwardsAndLeftwardsIsNormalised)
{
    // Each pair here is reversed: tracks 2 to 0, pitches 60 under 72 and ticks 300 to 100;
    // normalising puts every pair in order.
    const Selection drawn{2, 0, 60, 72, 300, 100, 1};
    const Selection block = normalisedSelection(drawn);
    EXPECT_EQ(block.firstTrack, 0);
    EXPECT_EQ(block.lastTrack, 2);
    EXPECT_EQ(block.topPitch, 72);
    EXPECT_EQ(block.bottomPitch, 60);
    EXPECT_EQ(block.start, 100);
    EXPECT_EQ(block.end, 300);
    // With a single track only the pitch and tick pairs need swapping.
    const Selection oneTrack = normalisedSelection({1, 1, 55, 70, 400, 200, 1});
    EXPECT_EQ(oneTrack.topPitch, 70);
    EXPECT_EQ(oneTrack.bottomPitch, 55);
    EXPECT_EQ(oneTrack.start, 200);
}

TEST(StaffEditing, TheSelectionRectangleFramesItsPitches)
{
    Music music = makeMusic();
    const StaffScene scene = sceneOf(music.get());
    const int s = 4;
    // Pitches 72 and 60 over ticks 0 to 64 on track 0.
    const SelectionRectangle r = selectionRectangle(music.get(), scene, {0, 0, 72, 60, 0, 64, 1});
    // The sides are padded by one step, and 64 ticks at two pixels a tick is 128 pixels.
    EXPECT_EQ(r.left, scene.measureSlots[0].noteOrigin - s);
    EXPECT_EQ(r.right, scene.measureSlots[0].noteOrigin + 128 + s);
    // C5 lies one step above the middle line and middle C six steps below it, so top and bottom
    // sit at those heads with no padding.
    EXPECT_EQ(r.top, scene.staffCentre(0) - s);
    EXPECT_EQ(r.bottom, scene.staffCentre(0) + 6 * s);
    EXPECT_TRUE(r.topEdge);
    const SelectionRectangle open = selectionRectangle(music.get(), scene, {0, 0, 120, 60, 0, 64, 1});
    // A top pitch of 120 lies above the staff area, so the top is cut off at y 20 and topEdge
    // reports that the top side is not the real edge.
    EXPECT_EQ(open.top, 20);
    EXPECT_FALSE(open.topEdge);
}

TEST(StaffEditing, StatusTextNamesTrackPositionAndNote)
{
    Music music = makeMusic(3);
    StaffHit hit;
    hit.kind = hit::kEmptyNote;
    hit.track = 2;
    hit.tick = 128 + 40;
    hit.pitch = 60;
    // Tracks are shown from 1, so track 2 is Track-3. Tick 168 is measure 2, beat 2 (40 / 32),
    // plus 8 ticks, and pitch 60 is named C5.
    EXPECT_EQ(statusText(music.get(), hit), "Track-3:   2:2:8    C5");
    hit.kind = hit::kClef;
    // Over a clef no note name follows the position.
    EXPECT_EQ(statusText(music.get(), hit), "Track-3:   2:2:8");
    // The octave is pitch / 12 and a raised note takes "#" before its letter, so 121 is #C10.
    EXPECT_EQ(noteName(61), "#C5");
    EXPECT_EQ(noteName(0), "C0");
    EXPECT_EQ(noteName(121), "#C10");
}

} // namespace
} // namespace orlim::testing
