// The edit history through the exported functions: random edit sequences undone and
// redone against saved documents, grouping, in-place changes, messages, the changed
// flag and what forgets the history.

#include "engine/include/DuradMessages.h"
#include "platform/MessageBox.h"
#include "plugin-api/Record.h"
#include "tests/interface/InterfaceHelpers.h"
#include "tests/model/RandomEditor.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace orlim::testing {
namespace {

// The generator's edits applied through the exported functions, each its own step. The
// in-place changes touch the lists first, as the views do.
struct MusEdits {
    // The generator asks through these wrappers, so every count and record it sees comes from the
    // exported functions.
    static int trackCount(Durad& d) { return musGetTrackCount(&d); }
    // The notes that start in the measure table (pieces that continue one are left out).
    static PointList noteStarts(Durad& d, int t)
    {
        PointList starts;
        if (t < 0 || t >= musGetTrackCount(&d))
            return starts;
        // Only pieces whose fourth field is not 2 are counted, so a note spread over several
        // measures counts once.
        for (const auto& piece : noteList(&d, t))
            if (piece[3] != 2)
                starts.push_back(piece);
        return starts;
    }
    static int noteCount(Durad& d, int t) { return static_cast<int>(noteStarts(d, t).size()); }
    // The list is rebuilt on each call, and the result lives in one static Note, so every call
    // overwrites the note the previous call returned. Only position and pitch are filled; a table
    // pitch of 6000 gives 60.
    static const Note* noteAt(Durad& d, int t, int i)
    {
        const auto start = noteStarts(d, t)[static_cast<std::size_t>(i)];
        static Note note;
        note.position = static_cast<std::uint32_t>(start[0]);
        note.pitch = static_cast<std::int8_t>(start[1] / 100);
        return &note;
    }
    static void insertNote(Durad& d, int t, std::uint32_t p, int pitch, int duration)
    {
        // Return values are dropped; refused calls simply make no step, which the tests' state
        // comparison absorbs.
        musInsertNote(&d, t, p, pitch, duration);
    }
    static void deleteNote(Durad& d, int t, std::uint32_t p, int pitch) { musDeleteNote(&d, t, p, pitch); }
    static void modifyNote(Durad& d, int t, std::uint32_t p, int pitch, std::uint32_t np, int npitch, int nd)
    {
        musModifyNote(&d, t, p, pitch, np, npitch, nd);
    }
    static void insertClef(Durad& d, int t, std::uint32_t p, int clef, int key) { musInsertClef(&d, t, p, clef, key); }
    static void deleteClef(Durad& d, int t, std::uint32_t p) { musDeleteClef(&d, t, p); }
    static void insertLoud(Durad& d, int t, std::uint32_t p, int l) { musInsertLoud(&d, t, p, l); }
    static void deleteLoud(Durad& d, int t, std::uint32_t p) { musDeleteLoud(&d, t, p); }
    static void insertPano(Durad& d, int t, std::uint32_t p, int x, int y, int z) { musInsertPano(&d, t, p, x, y, z); }
    static void deletePano(Durad& d, int t, std::uint32_t p) { musDeletePano(&d, t, p); }
    static void insertTempo(Durad& d, std::uint32_t p, int tempo) { musInsertTempo(&d, p, tempo); }
    static void deleteTempo(Durad& d, std::uint32_t p) { musDeleteTempo(&d, p); }
    static void insertBeat(Durad& d, std::uint32_t p, int beats, int ticks) { musInsertBeat(&d, p, beats, ticks); }
    static void deleteBeat(Durad& d, std::uint32_t p) { musDeleteBeat(&d, p); }
    static void insertSource(Durad& d, int t, const void* r) { musInsertSource(&d, t, static_cast<const SourceEntry*>(r)); }
    static void insertEffect(Durad& d, int t, const void* r) { musInsertEffect(&d, t, static_cast<const EffectEntry*>(r)); }
    static void deleteSource(Durad& d, int t, int i) { musDeleteSource(&d, t, i); }
    static void deleteEffect(Durad& d, int t, int i) { musDeleteEffect(&d, t, i); }
    static void insertTrack(Durad& d, int i, const char* name) { musInsertTrack(&d, i, name); }
    static void deleteTrack(Durad& d, int i) { musDeleteTrack(&d, i); }
    static void moveTrack(Durad& d, int from, int to) { musMoveTrack(&d, from, to); }
    static void deleteBlock(Durad& d, const Selection& s) { musDelete(&d, &s); }
    static void copyBlock(Durad& d, const Selection& s) { musCopy(&d, &s); }
    static void pasteBlock(Durad& d, int t, std::uint32_t p, int parts) { musPaste(&d, t, p, parts); }
    static void copyTrack(Durad& from, int ft, Durad& to, int tt) { musCopyTrack(&from, ft, &to, tt); }
    // Touching the track inside an open step lets the history keep the lists before the returned
    // records are written. musSetChanged then marks the track, and musEndEdit closes the one step.
    static void changeTrackInPlace(Durad& d, int t, std::uint32_t p, const std::function<std::uint32_t()>& draw)
    {
        if (t < 0 || t >= musGetTrackCount(&d))
            return;
        musBeginEdit(&d);
        musTouchTrack(&d, t);
        // Only a point whose position is not 0 is moved, and draw() + 1 keeps its new position
        // above 0.
        if (LoudPoint* loud = musGetLoud(&d, t, p); loud->position != 0)
            loud->position = draw() + 1;
        const int sources = musGetSourceCount(&d, t);
        // Walking from the last source, the first whose 32-bit field at byte 8 is at most p gets a
        // drawn value, so at most one source changes.
        for (int i = sources - 1; i >= 0; --i)
            if (readField<std::uint32_t>(musGetSource(&d, t, i), 8) <= p) {
                writeField<std::uint32_t>(musGetSource(&d, t, i), 8, draw());
                break;
            }
        musSetChanged(&d, t);
        musEndEdit(&d);
    }
    static void changeMusicInPlace(Durad& d, std::uint32_t p, int beatTicks, const std::function<std::uint32_t()>& draw)
    {
        musBeginEdit(&d);
        // Track -1 stands for the music-wide lists, where beat and tempo live.
        musTouchTrack(&d, -1);
        // The value is narrowed to 8 bits; for example, 288 would be stored as 32.
        musGetBeat(&d, p)->beatTicks = static_cast<std::uint8_t>(beatTicks);
        if (TempoPoint* tempo = musGetTempo(&d, p); tempo->position != 0)
            tempo->position = draw() + 1;
        musSetChanged(&d, -1);
        musEndEdit(&d);
    }
    static void measureTable(Durad& d, int first, int& last, int firstMeasure, int lastMeasure)
    {
        musGetGMeasure(&d, first, &last, firstMeasure, lastMeasure);
    }
    static void noteAtOrAfter(Durad&, std::uint32_t) {}
    // The result goes into the one shared MBT, since only the call is exercised.
    static void timeOfPosition(Durad& d, std::uint32_t p, int) { musGetMBT(&d, p, &mbt()); }
    static void positionOfTime(Durad& d, std::uint32_t ms) { musTimeToPos(&d, ms); }
    static MBT& mbt()
    {
        static MBT value;
        return value;
    }
};

// The document as saved, without the modification date, which every save renews.
std::string savedBytes(Durad* durad, const std::string& path)
{
    // EXPECT rather than ASSERT: a failed save marks the test but still returns whatever the file
    // holds.
    EXPECT_EQ(musFileSave(durad, path.c_str()), 1);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find("ilmd");
    // at + 8 must fit so the four size bytes are inside the string; erase stops at the end if the
    // chunk claims more.
    if (at != std::string::npos && at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        for (int i = 3; i >= 0; --i)
            size = size << 8 | static_cast<std::uint8_t>(bytes[at + 4 + static_cast<std::size_t>(i)]);
        bytes.erase(at, 8 + size + (size & 1));
    }
    return bytes;
}

class UndoProperty : public ::testing::Test {
protected:
    // The saved document and which track stands where: moving one of two equal tracks
    // is a step the file cannot show. Undo and redo keep the tracks themselves, so the
    // address of a track's short name tells them apart.
    std::string state()
    {
        std::string tracks;
        for (int t = 0; t < musGetTrackCount(durad.get()); ++t)
            tracks += std::to_string(reinterpret_cast<std::uintptr_t>(musGetTrackName(durad.get(), t))) + ",";
        return savedBytes(durad.get(), dir.file("state.rwm")) + tracks;
    }
    // One random edit is one gesture: some make two calls.
    std::string edit()
    {
        // The begin and end around the generator's calls make a two-call edit a single undo step;
        // the returned name labels failures.
        musBeginEdit(durad.get());
        std::string name = editor.edit(*durad, *other);
        musEndEdit(durad.get());
        return name;
    }

    TempDir dir;
    DuradPtr durad = makeDurad();
    // Second document, the other side of the generator's track copies.
    DuradPtr other = makeDurad();
    // A fixed seed repeats the same edit sequence on every run.
    RandomEditor<MusEdits> editor{20240611};
};

TEST_F(UndoProperty, UndoingEverythingGivesBackTheStartAndRedoingTheEnd)
{
    std::vector<std::string> states = {state()};
    std::vector<std::string> names = {"start"};
    for (int step = 0; step < 600; ++step) {
        std::string name = edit();
        std::string now = state();
        // An edit that leaves the state as it was makes no step, so it is not recorded; this keeps
        // states and the undo history one to one.
        if (now != states.back()) {
            states.push_back(std::move(now));
            names.push_back(std::move(name));
        }
    }
    // More than 200 distinct states out of 600 edits, so the walk below covers many kinds of step.
    ASSERT_GT(states.size(), 200u) << "the sequence changed the music often";
    // Walking back from the newest state, each undo must give exactly the state before it;
    // names[i] is the edit being undone.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_EQ(musUndo(durad.get()), 1) << "undo of " << names[i];
        ASSERT_EQ(state(), states[i - 1]) << "undo of " << names[i] << " to state " << i - 1;
    }
    // With every step undone, the history has nothing left and must say so.
    EXPECT_EQ(musUndo(durad.get()), 0);
    EXPECT_EQ(musCanUndo(durad.get()), 0);
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_EQ(musRedo(durad.get()), 1) << "redo to state " << i;
        ASSERT_EQ(state(), states[i]) << "redo to state " << i;
    }
    EXPECT_EQ(musRedo(durad.get()), 0);
}

TEST_F(UndoProperty, InterleavedUndoRedoAndEditsAgreeWithFullCopies)
{
    // The reference keeps every state whole; a change that leaves the document as it
    // was makes no step, so it makes none in the reference either.
    std::vector<std::string> states = {state()};
    // Index into states of the document's present state; entries after it are what redo should
    // give.
    std::size_t current = 0;
    std::mt19937 random(5);
    for (int round = 0; round < 1500; ++round) {
        // Draws 0 to 9: 0 to 2 undo, 3 and 4 redo, 5 to 9 edit, so half the rounds edit.
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        std::string name;
        if (action < 3) {
            name = "undo";
            ASSERT_EQ(musCanUndo(durad.get()), current > 0 ? 1 : 0) << round;
            ASSERT_EQ(musUndo(durad.get()), current > 0 ? 1 : 0) << round;
            // Moves back only when there was a step to undo, matching the refusal checked above.
            current -= current > 0 ? 1 : 0;
        } else if (action < 5) {
            name = "redo";
            const bool can = current + 1 < states.size();
            ASSERT_EQ(musCanRedo(durad.get()), can ? 1 : 0) << round;
            ASSERT_EQ(musRedo(durad.get()), can ? 1 : 0) << round;
            current += can ? 1 : 0;
        } else {
            name = edit();
            std::string now = state();
            if (now != states[current]) {
                // A distinct new state drops the states past current, as a new step forgets the
                // undone ones.
                states.resize(current + 1);
                states.push_back(std::move(now));
                ++current;
            }
        }
        // Checked after every round, so a mismatch names the round and action that caused it.
        ASSERT_EQ(state(), states[current]) << "round " << round << " (" << name << ")";
    }
}

// ---- Steps -----------------------------------------------------------------------

TEST(Undo, APasteOfManyNotesUndoesInOneStep)
{
    DuradPtr durad = makeDurad();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(musInsertNote(durad.get(), 0, static_cast<std::uint32_t>(i) * 32, 60 + i % 12, 32), 1);
    const Selection all{0, 0, 12700, 0, 0, 1599, 1 | 4 | 8};
    ASSERT_EQ(musCopy(durad.get(), &all), 1);
    const Fingerprint before = fingerprint(durad.get());
    // Pasting onto track 1 of a one-track document adds that track, as the count of 2 confirms;
    // undo must remove it with the notes.
    musPaste(durad.get(), 1, 3200, 1);
    const Fingerprint pasted = fingerprint(durad.get());
    ASSERT_EQ(pasted.trackCount, 2);

    ASSERT_EQ(musUndo(durad.get()), 1);
    EXPECT_EQ(fingerprint(durad.get()), before);
    ASSERT_EQ(musRedo(durad.get()), 1);
    EXPECT_EQ(fingerprint(durad.get()), pasted);
}

TEST(Undo, NestedPairsMakeOneStepAndAStepThatChangedNothingLeavesNone)
{
    DuradPtr durad = makeDurad();
    const Fingerprint start = fingerprint(durad.get());
    musBeginEdit(durad.get());
    ASSERT_EQ(musInsertNote(durad.get(), 0, 0, 60, 32), 1);
    musBeginEdit(durad.get());
    ASSERT_EQ(musInsertTempo(durad.get(), 64, 2000), 1);
    // This end closes only the inner begin; the outer step stays open.
    musEndEdit(durad.get());
    EXPECT_EQ(musCanUndo(durad.get()), 1) << "once the open step ends";
    // musCanUndo already counts the open step, but musUndo refuses until it is closed.
    EXPECT_EQ(musUndo(durad.get()), 0) << "not while it is open";
    ASSERT_EQ(musInsertTrack(durad.get(), 1, "b"), 1);
    // Closes the outer step: the note, tempo and track are one step.
    musEndEdit(durad.get());

    // One undo takes away all three changes.
    ASSERT_EQ(musUndo(durad.get()), 1);
    EXPECT_EQ(fingerprint(durad.get()), start);
    EXPECT_EQ(musCanUndo(durad.get()), 0);
    ASSERT_EQ(musRedo(durad.get()), 1);

    // Inserted and deleted again, a refused call, a name set to itself: nothing to undo.
    musBeginEdit(durad.get());
    ASSERT_EQ(musInsertNote(durad.get(), 0, 500, 70, 32), 1);
    ASSERT_EQ(musDeleteNote(durad.get(), 0, 500, 70), 1);
    // The tempo point at 0 is refused, so it adds nothing to the step.
    EXPECT_EQ(musInsertTempo(durad.get(), 0, 100), 0);
    ASSERT_EQ(musSetTrackName(durad.get(), 1, "b"), 1);
    musEndEdit(durad.get());
    musEndEdit(durad.get());
    // The insert-delete pair and the name set to itself changed nothing, so the single undo takes
    // away the grouped step.
    ASSERT_EQ(musUndo(durad.get()), 1);
    EXPECT_EQ(fingerprint(durad.get()), start) << "the empty step left the grouped one newest";
}

TEST(Undo, ANewStepForgetsTheUndoneOnes)
{
    DuradPtr durad = makeDurad();
    ASSERT_EQ(musInsertNote(durad.get(), 0, 0, 60, 32), 1);
    ASSERT_EQ(musInsertNote(durad.get(), 0, 32, 60, 32), 1);
    ASSERT_EQ(musUndo(durad.get()), 1);
    EXPECT_EQ(musCanRedo(durad.get()), 1);
    // Any new step after an undo clears the redo side.
    ASSERT_EQ(musInsertLoud(durad.get(), 0, 64, -300), 1);
    EXPECT_EQ(musCanRedo(durad.get()), 0);
    EXPECT_EQ(musRedo(durad.get()), 0);
}

// ---- In-place changes ------------------------------------------------------------

TEST(Undo, ChangesThroughReturnedRecordsUndoWhenTheListsWereTouched)
{
    DuradPtr durad = makeDurad();
    ASSERT_EQ(musInsertTrack(durad.get(), 1, "b"), 1);
    const Fingerprint start = fingerprint(durad.get());
    // Outside a step, touching is refused with 0.
    EXPECT_EQ(musTouchTrack(durad.get(), 1), 0) << "no step is open";

    musBeginEdit(durad.get());
    // Track 5 does not exist in this two-track document, so the touch is refused.
    EXPECT_EQ(musTouchTrack(durad.get(), 5), 0);
    ASSERT_EQ(musTouchTrack(durad.get(), 1), 1);
    // -1 touches the music-wide lists so the tempo and beat writes below are undone too.
    ASSERT_EQ(musTouchTrack(durad.get(), -1), 1);
    musGetLoud(durad.get(), 1, 0)->loudness = -700;
    musGetClef(durad.get(), 1, 0)->clef = 1;
    musGetTempo(durad.get(), 0)->tempo = 1920;
    musGetBeat(durad.get(), 0)->beats = 3;
    // Both marks are needed since the writes went through pointers, not through edit calls.
    musSetChanged(durad.get(), 1);
    musSetChanged(durad.get(), -1);
    musEndEdit(durad.get());
    const Fingerprint changed = fingerprint(durad.get());

    ASSERT_EQ(musUndo(durad.get()), 1);
    EXPECT_EQ(fingerprint(durad.get()), start);
    ASSERT_EQ(musRedo(durad.get()), 1);
    EXPECT_EQ(fingerprint(durad.get()), changed);
}

// ---- Messages and flags ----------------------------------------------------------

struct MessageCase {
    const char* name;
    std::function<void(Durad*)> edit;
    // The same list is expected for undo and for redo.
    std::vector<WParam> tracks; // wParam of each WM_MUS_CHANGED of undo and of redo
};

TEST(Undo, UndoAndRedoNotifyEveryTrackTheyTouched)
{
    // -1 is the wParam the changed messages use for music-wide lists.
    const WParam music = static_cast<WParam>(-1);
    const MessageCase cases[] = {
        {"note on the second track", [](Durad* d) { musInsertNote(d, 1, 0, 60, 32); }, {1}},
        {"tempo point", [](Durad* d) { musInsertTempo(d, 100, 2000); }, {music}},
        {"level, which sends nothing itself", [](Durad* d) { musSetLevel(d, -100); }, {music}},
        {"source deleted, which sends nothing itself", [](Durad* d) { musDeleteSource(d, 2, 0); }, {2}},
        {"grouped loudness and beat",
         [](Durad* d) {
             musBeginEdit(d);
             musInsertLoud(d, 0, 64, 100);
             musInsertLoud(d, 2, 64, 100);
             musInsertBeat(d, 512, 3, 32);
             musEndEdit(d);
         },
         {0, 2, music}},
        {"track moved", [](Durad* d) { musMoveTrack(d, 0, 2); }, {0, 1, 2}},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder recorder;
        // The document sends its messages to the recorder's handle.
        DuradPtr durad = makeDurad(recorder.handle());
        ASSERT_EQ(musInsertTrack(durad.get(), 1, "b"), 1);
        ASSERT_EQ(musInsertTrack(durad.get(), 2, "c"), 1);
        const auto source = sourceBytes(0, 1);
        ASSERT_EQ(musInsertSource(durad.get(), 2, asSource(source)), 1);
        c.edit(durad.get());
        for (auto step : {musUndo, musRedo}) {
            // Cleared before each step so the setup's and the edit's messages are not counted.
            recorder.messages.clear();
            ASSERT_EQ(step(durad.get()), 1);
            std::vector<WParam> tracks;
            for (const Message& m : recorder.messages) {
                EXPECT_EQ(m.msg, WM_MUS_CHANGED);
                EXPECT_EQ(m.lParam, 0);
                tracks.push_back(m.wParam);
            }
            EXPECT_EQ(tracks, c.tracks);
            // Undo and redo both leave a state other than the unsaved start, so the flag is set
            // after each.
            EXPECT_EQ(musIsChanged(durad.get()), 1);
        }
    }
}

TEST(Undo, TheChangedFlagFollowsTheSavedStateAndSavingKeepsTheHistory)
{
    TempDir dir;
    const std::string path = dir.file("saved.rwm");
    DuradPtr durad = makeDurad();
    ASSERT_EQ(musInsertNote(durad.get(), 0, 0, 60, 32), 1);
    ASSERT_EQ(musFileSave(durad.get(), path.c_str()), 1);
    // Saving kept the insert undoable.
    EXPECT_EQ(musCanUndo(durad.get()), 1);
    ASSERT_EQ(musInsertNote(durad.get(), 0, 32, 62, 32), 1);
    EXPECT_EQ(musIsChanged(durad.get()), 1);

    const struct {
        int (*step)(Durad*);
        int changed;
    } walk[] = {{musUndo, 0}, {musUndo, 1}, {musRedo, 0}, {musRedo, 1}, {musUndo, 0}};
    for (const auto& w : walk) {
        ASSERT_EQ(w.step(durad.get()), 1);
        EXPECT_EQ(musIsChanged(durad.get()), w.changed);
    }
    // A new edit from the saved state makes the saved state the one before it.
    ASSERT_EQ(musInsertTempo(durad.get(), 64, 1000), 1);
    // Undoing that edit returns to the saved state, so the flag clears.
    ASSERT_EQ(musUndo(durad.get()), 1);
    EXPECT_EQ(musIsChanged(durad.get()), 0);
}

TEST(Undo, OpeningNewAndAFailedLoadForgetTheHistoryAndTheImporterRecordsNothing)
{
    // Answering every box with Ok lets the failed load go on without waiting; the old presenter is
    // put back at the end.
    const auto previous = setMessagePresenter(
        [](WindowHandle, const std::string&, const std::string&, MessageButtons) { return MessageAnswer::Ok; });
    TempDir dir;
    const std::string document = dir.file("doc.rwm");
    const std::string broken = dir.file("broken.rwm");
    std::ofstream(broken) << "not a document";
    {
        // The writer is destroyed at the end of this block, before any case opens the file.
        DuradPtr writer = makeDurad();
        ASSERT_EQ(musInsertNote(writer.get(), 0, 0, 60, 32), 1);
        ASSERT_EQ(musFileSave(writer.get(), document.c_str()), 1);
    }
    const struct {
        const char* name;
        std::function<void(Durad*)> forget;
        int changed;
    } cases[] = {
        {"open", [&](Durad* d) { EXPECT_EQ(musFileOpen(d, document.c_str()), 1); }, 0},
        {"new", [](Durad* d) { musClear(d); }, 1},
        {"failed load", [&](Durad* d) { EXPECT_EQ(musFileOpen(d, broken.c_str()), 0); }, 1},
        {"open inside a step",
         [&](Durad* d) {
             musBeginEdit(d);
             EXPECT_EQ(musFileOpen(d, document.c_str()), 1);
             musEndEdit(d);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DuradPtr durad = makeDurad();
        ASSERT_EQ(musInsertNote(durad.get(), 0, 0, 62, 32), 1);
        ASSERT_EQ(musInsertNote(durad.get(), 0, 32, 62, 32), 1);
        // Each case starts with one step to undo and one to redo, so forgetting is seen on both
        // sides.
        ASSERT_EQ(musUndo(durad.get()), 1);
        c.forget(durad.get());
        EXPECT_EQ(musCanUndo(durad.get()), 0);
        EXPECT_EQ(musCanRedo(durad.get()), 0);
        EXPECT_EQ(musIsChanged(durad.get()), c.changed);
    }
    setMessagePresenter(previous);
}

} // namespace
} // namespace orlim::testing
