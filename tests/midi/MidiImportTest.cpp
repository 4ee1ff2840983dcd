/*
 * Builds MIDI files byte by byte with the test writer, imports them into one Durad per test and
 * checks the model's notes, tracks, presets, curves, tempos, beats and clefs against traced
 * expectations. A fixture gives each test a temporary preset file whose slots are numbered, a
 * window that records the messages the Durad posts, and a recorder of message-box texts.
 * Successful imports are checked for the loaded message and a clear changed flag, and broken or
 * truncated files for exactly one of the listed error texts. Some tests import several files into
 * the same Durad in turn and clear the recorded texts between cases.
 */
#include "engine/formats/MidiImport.h"

#include "engine/formats/MidiPresetFile.h"
#include "engine/include/DuradMessages.h"
#include "engine/model/Durad.h"
#include "engine/model/List.h"
#include "platform/MessageBox.h"
#include "plugin-api/Record.h"
#include "tests/midi/PresetRecord.h"
#include "tests/midi/MidiWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace orlim {
namespace {


using testing::MidiTrack;
using testing::midiFile;

// Error texts are compared word for word with what the recorder captured.
constexpr const char* kCorrupted = "The file was corrupted!";
constexpr const char* kUnsupported = "Can't open the file in unsupported format!";

class MidiImportTest : public ::testing::Test {
protected:
    MidiImportTest()
        : window_([this](std::uint32_t msg, WParam, LParam l) {
              messages_.push_back({msg, l});
              return 0;
          })
    {
        // Tests tell which preset slot a track took by byte 76 of its source entry, which there
        // equals the slot: 5, 7, 0 or the drum slot 128.
        testing::writeNumberedPreset(presetPath_);
    }

    bool import(const std::string& bytes)
    {
        // importMidi takes bytes; the name "song.mid" becomes the Durad's file path.
        const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
        return importMidi(durad_, file, "song.mid", presetPath_);
    }

    // The first note of the only track that has notes at this pitch.
    const Note* noteWithPitch(int pitch) const
    {
        // Tracks are searched in list order, and the first note found wins; nullptr when no note
        // has the pitch, so callers assert before using the result.
        for (const Track* track = durad_.tracks; track; track = track->next)
            for (const Note* note = track->notes; note; note = note->next)
                if (note->pitch == pitch)
                    return note;
        return nullptr;
    }

    const Track* trackWithPitch(int pitch) const
    {
        // Same search as noteWithPitch, but returns the owning track, which lets a test find a
        // channel's track through one of its notes.
        for (const Track* track = durad_.tracks; track; track = track->next)
            for (const Note* note = track->notes; note; note = note->next)
                if (note->pitch == pitch)
                    return track;
        return nullptr;
    }

    // Members are built in this order: presetPath_ needs dir_ already made, and durad_ takes the
    // address of window_, so neither may move above what it uses.
    testing::TempDir dir_;
    std::string presetPath_ = dir_.file("midiset.pre");
    QueueWindow window_;
    std::vector<std::pair<std::uint32_t, LParam>> messages_;
    Durad durad_{&window_};
    MessageBoxRecorder boxes_;
};

TEST_F(MidiImportTest, NotesLandOnTheirChannelsTrackAtModelTicks)
{
    // 500000 microseconds a quarter is the model tempo 3840, the same as the default, so only one
    // tempo point remains.
    MidiTrack tempoMap;
    tempoMap.tempo(0, 500000).end();
    MidiTrack notes;
    notes.noteOn(480, 0, 60).noteOff(480, 0, 60).end();
    // At division 480, a delta of 480 is one quarter, which is 32 model ticks for both the
    // position and the duration.
    ASSERT_TRUE(import(midiFile(1, 480, {tempoMap, notes})));
    const Note* note = noteWithPitch(60);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->position, 32u);
    EXPECT_EQ(note->duration, 32);
    EXPECT_EQ(durad_.tempoPoints->tempo, 3840);
    EXPECT_EQ(durad_.tempoPoints->next, nullptr);
    // The tempo-only chunk has no channel events, so only the note's channel makes a track.
    EXPECT_EQ(trackCount(durad_), 1);
    EXPECT_TRUE(boxes_.texts().empty());
    EXPECT_FALSE(isChanged(durad_));
    EXPECT_EQ(durad_.filePath, "song.mid");
    // One loaded message, carrying the Durad's address, is all the window receives on success.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, static_cast<std::uint32_t>(WM_MUS_LOADED));
    EXPECT_EQ(messages_[0].second, reinterpret_cast<LParam>(&durad_));
}

TEST_F(MidiImportTest, FractionalTicksBecomeTheDelay)
{
    MidiTrack track;
    // At division 64, one model tick is two file ticks: the note-on at 21 is tick 10.5 (position
    // 10, delay 120) and the note-off at 41 gives a duration of 20 file ticks, 10 model ticks.
    track.noteOn(21, 0, 62).noteOff(20, 0, 62).end();
    ASSERT_TRUE(import(midiFile(0, 64, {track})));
    const Note* note = noteWithPitch(62);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->position, 10u);
    EXPECT_EQ(note->delay, 120);
    EXPECT_EQ(note->duration, 10);
}

TEST_F(MidiImportTest, TimeSignatureAndKeyAtTheStartChangeTheFirstEntries)
{
    MidiTrack conductor;
    // 6 beats of 2^3, an eighth, which is 16 model ticks at 32 a quarter.
    conductor.meta(0, 0x58, std::string{6, 3, 24, 8}).end();
    // Meta events of the second chunk address track 0 until its first channel event.
    MidiTrack melody;
    // 0xFD is the signed key -3, three flats, and mode 0 is major; note 72 leaves the treble clef
    // 0.
    melody.meta(0, 0x59, std::string{'\xFD', 0}).noteOn(0, 0, 72).noteOff(32, 0, 72).end();
    ASSERT_TRUE(import(midiFile(1, 32, {conductor, melody})));
    EXPECT_EQ(durad_.beats->beats, 6);
    EXPECT_EQ(durad_.beats->beatTicks, 16);
    EXPECT_EQ(durad_.beats->next, nullptr);
    EXPECT_EQ(durad_.tracks->clefs->key, -3);
    EXPECT_EQ(durad_.tracks->clefs->clef, 0);
}

TEST_F(MidiImportTest, DrumChannelTakesTheDrumPresetAndFixedDurations)
{
    MidiTrack track;
    // 0xC9 changes program on channel 9; the drum note 38 is released after 100 ticks and note 36
    // never is, yet both get 32.
    track.event(0, {0xC9, 0}).noteOn(0, 9, 36).noteOn(0, 9, 38).noteOff(100, 9, 38);
    // Programs 5 and then 7 arrive before channel 0's first note; only 5 is kept, as one source.
    track.event(0, {0xC0, 5}).event(0, {0xC0, 7}).noteOn(0, 0, 60).noteOff(16, 0, 60).end();
    ASSERT_TRUE(import(midiFile(0, 32, {track})));
    const Track* drums = trackWithPitch(36);
    ASSERT_NE(drums, nullptr);
    ASSERT_NE(drums->sources, nullptr);
    EXPECT_EQ(drums->sources->entry.data()[76], 128);
    EXPECT_EQ(noteWithPitch(36)->duration, 32);
    EXPECT_EQ(noteWithPitch(38)->duration, 32);
    // Only the first program change of a track takes effect.
    const Track* piano = trackWithPitch(60);
    ASSERT_EQ(listCount(piano->sources), 1);
    EXPECT_EQ(piano->sources->entry.data()[76], 5);
}

TEST_F(MidiImportTest, PanAndVolumeAtTheStartSetTheFirstPoints)
{
    struct Case {
        int pan;
        int x;
    };
    // Pan 127 maps to x 30000 and pan 0 to -30000; each case imports into the same durad_ and
    // reads its first track again.
    for (const Case c : {Case{127, 30000}, Case{0, -30000}}) {
        SCOPED_TRACE(c.pan);
        MidiTrack track;
        // Controller 10 is pan and 7 is volume, both at tick 0, so they set the permanent first
        // points instead of adding new ones.
        track.controller(0, 0, 10, c.pan).controller(0, 0, 7, 0).noteOn(0, 0, 60).noteOff(32, 0, 60).end();
        ASSERT_TRUE(import(midiFile(0, 32, {track})));
        EXPECT_EQ(durad_.tracks->panoPoints->x, c.x);
        EXPECT_EQ(durad_.tracks->panoPoints->next, nullptr);
        // Volume 0 has no logarithm; it stands for silence.
        EXPECT_EQ(durad_.tracks->loudPoints->loudness, -9600);
    }
}

TEST_F(MidiImportTest, LevelsFollowTheLogarithmAndOnlyNothingTakesTheFloor)
{
    const struct {
        int volume;
        int expression; // -1: none
        int loudness;
    } cases[] = {{0, -1, -9600}, {1, -1, -8415}, {1, 1, -16830}, {127, 64, -1190}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.volume << " " << c.expression);
        MidiTrack track;
        track.controller(0, 0, 7, c.volume);
        if (c.expression >= 0)
            track.controller(0, 0, 11, c.expression);
        track.noteOn(0, 0, 60).noteOff(32, 0, 60).end();
        ASSERT_TRUE(import(midiFile(0, 32, {track})));
        EXPECT_EQ(durad_.tracks->loudPoints->loudness, c.loudness);
    }
}

TEST_F(MidiImportTest, NotesOfOneChannelFromSeveralChunksAndOverlappingKeysKeepTheirOrder)
{
    // The second chunk goes back in time on the same channel; key 60 sounds twice at once.
    MidiTrack later;
    // The later chunk plays key 60 at 64 and 80 and releases it at 96 and 112; each release ends
    // the earliest open note, so both notes last 32.
    later.noteOn(64, 0, 60).noteOn(16, 0, 60).noteOff(16, 0, 60).noteOff(16, 0, 60).end();
    MidiTrack earlier;
    // The earlier chunk gives 62 from 0 to 8, 55 from 0 to 16 and 60 from 8 to 16, all on the same
    // channel, so one track collects both chunks.
    earlier.noteOn(0, 0, 62).noteOn(0, 0, 55).noteOff(8, 0, 62).noteOn(0, 0, 60).noteOff(8, 0, 55)
        .noteOff(0, 0, 60).end();
    ASSERT_TRUE(import(midiFile(1, 32, {later, earlier})));
    std::vector<std::tuple<std::uint32_t, int, int>> notes;
    for (const Note* note = durad_.tracks->notes; note; note = note->next)
        notes.emplace_back(note->position, note->pitch, note->duration);
    // 32 ticks a quarter at 32 per quarter: model ticks equal file ticks.
    EXPECT_EQ(notes, (std::vector<std::tuple<std::uint32_t, int, int>>{
                         {0, 55, 16}, {0, 62, 8}, {8, 60, 8}, {64, 60, 32}, {80, 60, 32}}));
}

using NoteList = std::vector<std::tuple<std::uint32_t, int, int>>; // position, pitch, duration

// Gives (position, pitch, duration) for each note; a null track gives an empty list, so a missing
// track fails the comparison instead of crashing.
NoteList notesOf(const Track* track)
{
    NoteList notes;
    for (const Note* note = track ? track->notes : nullptr; note; note = note->next)
        notes.emplace_back(note->position, note->pitch, note->duration);
    return notes;
}

TEST_F(MidiImportTest, ANoteOffEndsTheEarliestNoteOfItsKeyThatIsStillOpen)
{
    struct Case {
        const char* name;
        int division; // 32: one file tick is one model tick
        MidiTrack events;
        NoteList notes;
    };
    const Case cases[] = {
        {"on and off in one tick, then the key again", 32,
         MidiTrack().noteOn(10, 0, 60).noteOff(0, 0, 60).noteOn(10, 0, 60).noteOff(10, 0, 60),
         {{10, 60, 1}, {20, 60, 10}}},
        {"on and off half a tick apart, then the key again", 64,
         MidiTrack().noteOn(21, 0, 60).noteOff(1, 0, 60).noteOn(18, 0, 60).noteOff(20, 0, 60),
         {{10, 60, 1}, {20, 60, 10}}},
        {"two overlapping notes of one key", 32,
         MidiTrack().noteOn(0, 0, 60).noteOn(8, 0, 60).noteOff(8, 0, 60).noteOff(16, 0, 60),
         {{0, 60, 16}, {8, 60, 24}}},
        {"a retrigger at the tick of the previous off", 32,
         MidiTrack().noteOn(0, 0, 60).noteOff(16, 0, 60).noteOn(0, 0, 60).noteOff(0, 0, 60).noteOn(16, 0, 60)
             .noteOff(16, 0, 60),
         {{0, 60, 16}, {16, 60, 1}, {32, 60, 16}}},
        {"all notes off ends only the note still open", 32,
         MidiTrack().noteOn(0, 0, 60).noteOff(0, 0, 60).noteOn(8, 0, 60).controller(8, 0, 123, 0),
         {{0, 60, 1}, {8, 60, 8}}},
        {"a drum note ended in its tick keeps the drum length", 32,
         MidiTrack().noteOn(10, 9, 36).noteOff(0, 9, 36).noteOn(10, 9, 36).noteOff(10, 9, 36),
         {{10, 36, 32}, {20, 36, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because end() is called on the track while the cases are const.
        MidiTrack track = c.events;
        ASSERT_TRUE(import(midiFile(0, c.division, {track.end()})));
        // The track is found through the pitch of its first expected note.
        EXPECT_EQ(notesOf(trackWithPitch(std::get<1>(c.notes.front()))), c.notes);
    }
}

TEST_F(MidiImportTest, AChannelThatPlaysBeforeAnyProgramGetsTheGeneralMidiDefault)
{
    MidiTrack track;
    // Channel 9 plays before any program and gets the drum slot 128, and channel 2 gets slot 0;
    // the drum note gets 32 ticks though released after 100.
    track.noteOn(0, 9, 36).noteOn(0, 2, 60).noteOff(100, 9, 36).noteOff(0, 2, 60);
    // A program sent after the first notes takes the default's place.
    track.noteOn(0, 3, 62).event(8, {0xC3, 5}).noteOff(8, 3, 62);
    // A program sent first leaves no room for a default.
    track.event(0, {0xC4, 7}).noteOn(0, 4, 64).noteOff(16, 4, 64).end();
    ASSERT_TRUE(import(midiFile(0, 32, {track})));
    const struct {
        int pitch;
        int slot;
        int duration;
    } expected[] = {{36, 128, 32}, {60, 0, 100}, {62, 5, 16}, {64, 7, 16}};
    // Each channel ends with exactly one source starting at 0: for channel 3 the late program 5
    // replaces the default, and channel 4 takes its program 7 as sent.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.pitch);
        const Track* owner = trackWithPitch(e.pitch);
        ASSERT_NE(owner, nullptr);
        ASSERT_EQ(listCount(owner->sources), 1);
        EXPECT_EQ(owner->sources->start(), 0u);
        EXPECT_EQ(owner->sources->entry.data()[76], e.slot);
        EXPECT_EQ(noteWithPitch(e.pitch)->duration, e.duration);
    }
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(MidiImportTest, AKeyOutsideTheTracksIsTheKeyOfEveryTrack)
{
    struct ClefKey {
        std::uint32_t position;
        int key;
        bool operator==(const ClefKey&) const = default;
    };
    const auto keysOf = [](const Track* track) {
        std::vector<ClefKey> keys;
        for (const Clef* clef = track ? track->clefs : nullptr; clef; clef = clef->next)
            keys.push_back({clef->position, clef->key});
        return keys;
    };
    {
        SCOPED_TRACE("format 1, first chunk");
        MidiTrack conductor;
        // Keys 1 at tick 0 and 2 at tick 64 in the conductor chunk become the clefs of the melody,
        // which has no keys of its own.
        conductor.meta(0, 0x59, std::string{1, 0}).meta(64, 0x59, std::string{2, 0}).end();
        MidiTrack melody;
        melody.noteOn(0, 0, 72).noteOff(128, 0, 72).end();
        // The track's own keys win at their positions.
        MidiTrack bass;
        // 0xFD and 0xFE are -3 and -2; these keys of the bass chunk replace the conductor's at 0
        // and 64.
        bass.meta(0, 0x59, std::string{'\xFD', 0}).meta(64, 0x59, std::string{'\xFE', 0}).noteOn(0, 1, 40)
            .noteOff(64, 1, 40).end();
        ASSERT_TRUE(import(midiFile(1, 32, {conductor, melody, bass})));
        EXPECT_EQ(keysOf(trackWithPitch(72)), (std::vector<ClefKey>{{0, 1}, {64, 2}}));
        EXPECT_EQ(keysOf(trackWithPitch(40)), (std::vector<ClefKey>{{0, -3}, {64, -2}}));
    }
    {
        SCOPED_TRACE("format 0");
        MidiTrack track;
        // In format 0 the keys sit in the only chunk: -2 at 0 and 1 at 64, both before channel 3's
        // first note.
        track.meta(0, 0x59, std::string{'\xFE', 0}).noteOn(0, 0, 72).meta(64, 0x59, std::string{1, 0});
        // Channel 3's track is made after both keys.
        track.noteOn(0, 3, 40).noteOff(64, 0, 72).noteOff(0, 3, 40).end();
        ASSERT_TRUE(import(midiFile(0, 32, {track})));
        for (int pitch : {72, 40}) {
            SCOPED_TRACE(pitch);
            EXPECT_EQ(keysOf(trackWithPitch(pitch)), (std::vector<ClefKey>{{0, -2}, {64, 1}}));
        }
    }
}

TEST_F(MidiImportTest, PitchBendFollowsTheBendRange)
{
    struct Case {
        bool rpn;
        int cents;
    };
    for (const Case c : {Case{false, 199}, Case{true, 1199}}) {
        SCOPED_TRACE(c.rpn);
        MidiTrack track;
        // Controllers 101 and 100 at 0 select the bend range RPN, and controller 6 sets it to 12
        // semitones.
        if (c.rpn)
            track.controller(0, 0, 101, 0).controller(0, 0, 100, 0).controller(0, 0, 6, 12);
        // 0x7F 0x7F is the highest bend, 8191 above the centre 8192, which is just under the
        // range: 199 of 200 cents, or 1199 of 1200; it comes at 16 ticks into a 32-tick note, so x
        // is 500.
        track.noteOn(0, 0, 60).event(16, {0xE0, 0x7F, 0x7F}).noteOff(16, 0, 60).end();
        ASSERT_TRUE(import(midiFile(0, 32, {track})));
        const Note* note = noteWithPitch(60);
        ASSERT_EQ(note->portamentoCount, 1);
        EXPECT_EQ(note->portamento[0].x, 500);
        EXPECT_EQ(note->portamento[0].y, c.cents);
    }
}

TEST_F(MidiImportTest, LaterBendsStartFromThePreviousOffset)
{
    MidiTrack track;
    // The bend before the note, 0x50 << 7 = 10240, is 2048 above centre, a quarter of 200 cents,
    // which gives 50 at x 0; the centre value at 16 ticks of 32 brings it back to 0 at x 500.
    track.event(0, {0xE0, 0, 0x50}).noteOn(8, 0, 60).event(16, {0xE0, 0, 0x40}).noteOff(16, 0, 60).end();
    ASSERT_TRUE(import(midiFile(0, 32, {track})));
    const Note* note = noteWithPitch(60);
    ASSERT_EQ(note->portamentoCount, 2);
    EXPECT_EQ(note->portamento[0].x, 0);
    EXPECT_EQ(note->portamento[0].y, 50);
    EXPECT_EQ(note->portamento[1].x, 500);
    EXPECT_EQ(note->portamento[1].y, 0);
}

TEST_F(MidiImportTest, MostlyLowNotesGetTheBassClef)
{
    MidiTrack track;
    // Two of the three notes, 40 and 45, are low, so the bass clef 1 is chosen for every clef,
    // including the key's clef.
    track.noteOn(0, 0, 40).noteOn(0, 0, 45).noteOn(0, 0, 70).noteOff(32, 0, 40).noteOff(0, 0, 45).noteOff(0, 0, 70);
    track.meta(0, 0x59, std::string{2, 0}).end();
    ASSERT_TRUE(import(midiFile(0, 32, {track})));
    for (const Clef* clef = durad_.tracks->clefs; clef; clef = clef->next)
        EXPECT_EQ(clef->clef, 1);
}

TEST_F(MidiImportTest, AMissingChunkFailsButKeepsWhatTheOthersGave)
{
    MidiTrack first;
    first.noteOn(0, 0, 60).noteOff(32, 0, 60).end();
    MidiTrack second;
    second.noteOn(0, 1, 64).noteOff(32, 1, 64).end();
    // The import fails on the chunk that is not there, but the notes of both chunks that were read
    // remain.
    EXPECT_FALSE(import(midiFile(1, 32, {first, second}, 3)));
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Can't Find the track!"});
    EXPECT_NE(noteWithPitch(60), nullptr);
    EXPECT_NE(noteWithPitch(64), nullptr);
    // Notifications end enabled, and no loaded message reaches the window after the failure.
    EXPECT_EQ(durad_.notifyEnabled, 1);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MidiImportTest, RunningStatusCarriesAcrossChunks)
{
    MidiTrack first;
    first.noteOn(0, 0, 60);
    MidiTrack second;
    // The second chunk begins with bare data bytes, so status 0x90 carries over from the first
    // chunk; a note-on with velocity 0 ends note 60 after 32 ticks.
    second.raw(testing::quantity(32) + std::string{60, 0}).end();
    ASSERT_TRUE(import(midiFile(1, 32, {first, second})));
    EXPECT_EQ(noteWithPitch(60)->duration, 32);
}

TEST_F(MidiImportTest, TimeCodeDivisionUsesTheTempoInForce)
{
    // 25 frames of 40 ticks: a delta of 1000 is one second, 64 ticks at 3840.
    MidiTrack track;
    track.noteOn(1000, 0, 60).noteOff(1000, 0, 60).end();
    // 0xE7 as a signed byte is -25 frames a second and 0x28 is 40 ticks a frame; at 3840, 500000
    // microseconds a quarter, one second is two quarters.
    ASSERT_TRUE(import(midiFile(0, 0xE728, {track})));
    EXPECT_EQ(noteWithPitch(60)->position, 64u);
    EXPECT_EQ(noteWithPitch(60)->duration, 64);
}

TEST_F(MidiImportTest, TempoChangesAreKeptWhereTheyHappen)
{
    MidiTrack track;
    // 250000 microseconds from tick 100 doubles the tempo to 7680, and 500000 from tick 200
    // returns it to 3840.
    track.noteOn(0, 0, 60).tempo(100, 250000).tempo(100, 500000).noteOff(100, 0, 60).end();
    ASSERT_TRUE(import(midiFile(0, 32, {track})));
    EXPECT_EQ(tempoInForce(durad_, 99)->tempo, 3840);
    EXPECT_EQ(tempoInForce(durad_, 100)->tempo, 7680);
    EXPECT_EQ(tempoInForce(durad_, 199)->tempo, 7680);
    EXPECT_EQ(tempoInForce(durad_, 200)->tempo, 3840);
}

TEST_F(MidiImportTest, UnusableMetaValuesAreSkipped)
{
    MidiTrack conductor;
    // Only the second 0x51 event has the wrong length; the valid but extreme tempos around it are
    // kept or clamped.
    conductor.tempo(0, 10)                               // too fast to divide: skipped
        .meta(0, 0x58, std::string{0, 2, 24, 8})         // no beats per measure: skipped
        .meta(0, 0x58, std::string{3, 9, 24, 8})         // beat value 2^9: skipped
        .meta(0, 0x51, std::string{0, 0, 0, 0})          // a tempo of the wrong length is passed over whole
        .tempo(64, 100)                                  // very fast: held at the highest tempo
        .end();
    MidiTrack melody;
    // 9 is beyond the seven sharps or flats a key can have.
    melody.meta(0, 0x59, std::string{9, 0})              // nine sharps: skipped
        .meta(0, 0x20, std::string{static_cast<char>(200)}) // a channel that is no track
        .meta(0, 0x03, "name for nobody")
        .noteOn(0, 0, 60)
        .noteOff(40000, 0, 60)                           // longer than a duration holds
        .end();
    ASSERT_TRUE(import(midiFile(1, 32, {conductor, melody})));
    EXPECT_TRUE(boxes_.texts().empty());
    EXPECT_EQ(durad_.tempoPoints->tempo, 3840);
    EXPECT_EQ(tempoInForce(durad_, 64)->tempo, 65535);
    EXPECT_EQ(durad_.beats->beats, 4);
    EXPECT_EQ(durad_.beats->next, nullptr);
    EXPECT_EQ(durad_.tracks->clefs->key, 0);
    EXPECT_EQ(durad_.name, "");
    EXPECT_EQ(durad_.tracks->name, "");
    // The 40000-tick note is cut to the largest duration, 32767.
    EXPECT_EQ(noteWithPitch(60)->duration, 32767);
}

TEST_F(MidiImportTest, ALoudnessJumpAtANoteKeepsTheFirstPointAtZero)
{
    MidiTrack track;
    // Volume 0 comes 2 ticks after the note at 10, which is ignored, yet the step is moved back
    // onto the note's start.
    track.noteOn(10, 0, 60).controller(2, 0, 7, 0).noteOff(20, 0, 60).end();
    ASSERT_TRUE(import(midiFile(0, 32, {track})));
    const LoudPoint* first = durad_.tracks->loudPoints;
    EXPECT_EQ(first->position, 0u);
    EXPECT_EQ(first->loudness, 0);
    ASSERT_NE(first->next, nullptr);
    // A point at 9 holds the old level up to the note, so the drop happens at 10 and not as a
    // slope from 0.
    EXPECT_EQ(first->next->position, 9u);
    EXPECT_EQ(first->next->loudness, 0);
    ASSERT_NE(first->next->next, nullptr);
    EXPECT_EQ(first->next->next->position, 10u);
    EXPECT_EQ(first->next->next->loudness, -9600);
}

struct BrokenCase {
    const char* name;
    std::string bytes;
    const char* message;
};

TEST_F(MidiImportTest, BrokenFilesEndWithAListedMessage)
{
    // "MThd" and a header length of 6; oneTrack then adds format 0, one chunk and division 32
    // before the given events.
    const std::string header = "MThd" + testing::bigEndian(6, 4);
    const auto oneTrack = [&](const std::string& events) {
        return header + testing::bigEndian(0, 2) + testing::bigEndian(1, 2) + testing::bigEndian(32, 2) + "MTrk" +
               testing::bigEndian(static_cast<std::uint32_t>(events.size()), 4) + events;
    };
    const BrokenCase cases[] = {
        {"not MIDI", "RIFF0000", "It's not a MID file!"},
        {"format 2", header + testing::bigEndian(2, 2) + testing::bigEndian(1, 2) + testing::bigEndian(32, 2),
         kUnsupported},
        {"data byte without running status", oneTrack(std::string{0, 60, 100}), kCorrupted},
        {"data byte above 127", oneTrack(std::string{0, '\x90', '\xC8', 100}), kCorrupted},
        {"quantity of five bytes", oneTrack(std::string{'\x81', '\x81', '\x81', '\x81', 1, '\x90', 60, 100}),
         kUnsupported},
        {"meta longer than its chunk", oneTrack(std::string{0, '\xFF', 1, 100, 'a'}), kCorrupted},
        {"event cut off", oneTrack(std::string{0, '\x90', 60}), kCorrupted},
        {"chunk not MTrk", header + testing::bigEndian(0, 2) + testing::bigEndian(1, 2) + testing::bigEndian(32, 2) +
                               "XTrk" + testing::bigEndian(0, 4),
         "Can't Find the track!"},
    };
    for (const BrokenCase& broken : cases) {
        SCOPED_TRACE(broken.name);
        // The recorder is cleared so each case shows exactly its own message.
        boxes_.clear();
        EXPECT_FALSE(import(broken.bytes));
        EXPECT_EQ(boxes_.texts(), std::vector<std::string>{broken.message});
        // Even failed imports leave notifications enabled.
        EXPECT_EQ(durad_.notifyEnabled, 1);
    }
}

TEST_F(MidiImportTest, EveryTruncationOfAFileEndsWithAListedMessage)
{
    MidiTrack track;
    track.tempo(0, 400000).meta(0, 0x03, "Title").controller(0, 0, 10, 64).noteOn(0, 0, 60);
    track.event(8, {0xE0, 0, 0x50}).noteOff(24, 0, 60).event(0, {0xF0, 2, 1, 0xF7}).end();
    // The file mixes tempo, name, pan, note, bend and sysex events, so truncations fall inside
    // each kind of event.
    const std::string whole = midiFile(0, 96, {track});
    const std::vector<std::string> listed = {"It's not a MID file!", kUnsupported, "Can't Find the track!", kCorrupted};
    // Every prefix shorter than the whole file, from 0 bytes up, must fail with exactly one of the
    // listed texts; a fresh Durad each time keeps the cases apart.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        boxes_.clear();
        Durad durad(nullptr);
        const std::vector<std::uint8_t> file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(importMidi(durad, file, "cut.mid", presetPath_));
        const auto texts = boxes_.texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(std::find(listed.begin(), listed.end(), texts[0]), listed.end()) << texts[0];
    }
}

TEST_F(MidiImportTest, AFileThatCannotBeOpenedLeavesTheDuradUntouched)
{
    durad_.name = "Kept";
    // This overload reads the file itself; when opening fails it returns false before the Durad is
    // touched.
    EXPECT_FALSE(importMidi(durad_, dir_.file("absent.mid"), presetPath_));
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Failed to open the file."});
    EXPECT_EQ(durad_.name, "Kept");
}

} // namespace
} // namespace orlim
