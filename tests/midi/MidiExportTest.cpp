// What the MIDI export writes, read back by the plain reader of the tests: every
// value at its exact tick, the drum track on the tenth channel, programs, the bend
// range, pan and loudness; and a write that fails.

#include "engine/formats/MidiExport.h"

#include "engine/formats/MidiImport.h"
#include "engine/formats/MidiLaws.h"
#include "engine/formats/MidiPresetFile.h"
#include "engine/model/Durad.h"
#include "engine/model/Editing.h"
#include "platform/FileIO.h"
#include "platform/MessageBox.h"
#include "tests/midi/PresetRecord.h"
#include "tests/support/PlainMidi.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace orlim {
namespace {

MidiPreset testPreset()
{
    MidiPreset preset;
    for (int slot = 0; slot < kPresetSlots; ++slot)
        preset.setSlot(slot, testing::presetRecord(slot));
    return preset;
}

testing::PlainMidiFile readBack(const std::vector<std::uint8_t>& bytes)
{
    std::string error;
    auto file = testing::readPlainMidi(bytes, error);
    EXPECT_TRUE(file) << error;
    return file ? *file : testing::PlainMidiFile{};
}

// The first event of a chunk with this status and first data byte.
const testing::PlainMidiEvent* find(const std::vector<testing::PlainMidiEvent>& chunk, int status, int data1)
{
    for (const auto& event : chunk)
        if (event.status == status && event.data1 == data1)
            return &event;
    return nullptr;
}

std::vector<const testing::PlainMidiEvent*> all(const std::vector<testing::PlainMidiEvent>& chunk, int status, int data1)
{
    std::vector<const testing::PlainMidiEvent*> found;
    for (const auto& event : chunk)
        if (event.status == status && event.data1 == data1)
            found.push_back(&event);
    return found;
}

// Track 0 (the default melody track) takes the record of slot 40 and the added "Drums" track takes
// the drum slot's record, so their programs read back as 40 and as 0 on channel 9.
TEST(MidiExportTest, EveryValueLeavesAtItsExactTick)
{
    Durad durad(nullptr);
    insertTrack(durad, 1, "Drums");
    insertSource(durad, 0, testing::presetRecord(40).data());
    insertSource(durad, 1, testing::presetRecord(kDrumSlot).data());
    auto* note = new Note;
    note->position = 10;
    // The model counts 240 sub-ticks per tick, so a delay of 120 moves the note on by half a tick,
    // 120 file ticks at division 7680.
    note->delay = 120; // half a tick
    note->pitch = 62;
    note->duration = 16;
    // The velocity passes through the level law, so the note-on must read back with velocity 90.
    note->loudness = static_cast<std::int16_t>(midi::levelOfRatio(90 / 127.0));
    // Each point is x in thousandths of the note's length and y in cents: no bend at the start,
    // then 700 cents at the middle.
    const CurvePoint bend[] = {{0, 0}, {500, 700}};
    setPortamento(*note, bend, 2);
    insertNote(durad, 0, note);
    insertNote(durad, 1, 32, 36, 8);
    insertTempo(durad, 64, 4800);
    // At 32 model ticks a quarter, 32 beat ticks make a quarter, which is the "3 beats of a
    // quarter" checked below.
    insertBeat(durad, 128, 3, 32);
    // The first pan and loudness points are permanent: they change in place.
    durad.tracks->panoPoints->x = 30000;
    durad.tracks->loudPoints->loudness = static_cast<std::int16_t>(midi::levelOfRatio(64 / 127.0));

    const testing::PlainMidiFile file = readBack(midiFileOf(durad, testPreset()));
    EXPECT_EQ(file.format, 1);
    // 7680 is 32 model ticks a quarter times 240 sub-ticks, so every model tick and delay is a
    // whole file tick.
    EXPECT_EQ(file.division, 7680);
    // One conductor chunk for tempo and meter, then one chunk for each track in track order.
    ASSERT_EQ(file.chunks.size(), 3u);

    // The tempo ramps from 3840 at 0 to 4800 at 64: steps every 8 ticks on its line.
    const auto& conductor = file.chunks[0];
    const auto tempos = all(conductor, 0xFF, 0x51);
    // Points at 0, 8, ..., 64 make nine tempo events; the ninth, i = 8, carries 3840 + 8 * 120 =
    // 4800.
    ASSERT_EQ(tempos.size(), 9u);
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        EXPECT_EQ(tempos[i]->tick, i * 8 * 240);
        const auto& bytes = tempos[i]->meta;
        // The tempo meta holds microseconds per quarter as three big-endian bytes, which
        // tempoOfQuarter turns back into model tempo.
        const std::uint32_t quarter = static_cast<std::uint8_t>(bytes[0]) << 16 |
                                      static_cast<std::uint8_t>(bytes[1]) << 8 | static_cast<std::uint8_t>(bytes[2]);
        EXPECT_EQ(midi::tempoOfQuarter(quarter), static_cast<int>(3840 + 120 * i));
    }
    const auto meters = all(conductor, 0xFF, 0x58);
    // The first meter is the document's opening beat at tick 0; the second is the inserted one at
    // 128 * 240 = 30720.
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_EQ(meters[1]->tick, 128u * 240);
    EXPECT_EQ(meters[1]->meta.substr(0, 2), std::string("\x03\x02", 2)) << "3 beats of a quarter (2^2)";

    const auto& melody = file.chunks[1];
    const auto* on = find(melody, 0x90, 62);
    ASSERT_NE(on, nullptr);
    // 10 * 240 + 120 = 2520 file ticks.
    EXPECT_EQ(on->tick, 10u * 240 + 120);
    EXPECT_EQ(on->data2, 90);
    for (const auto& [status, data1] : {std::pair{0x80, 62}, {0xC0, 40}, {0xB0, 10}, {0xB0, 11}, {0xB0, 6}})
        ASSERT_NE(find(melody, status, data1), nullptr) << status << ' ' << data1;
    // The note lasts 16 * 240 = 3840 file ticks, so it ends at 6360.
    EXPECT_EQ(find(melody, 0x80, 62)->tick, 10u * 240 + 120 + 16 * 240);
    EXPECT_EQ(find(melody, 0xC0, 40)->tick, 0u);
    EXPECT_EQ(find(melody, 0xB0, 10)->data2, 127);
    EXPECT_EQ(find(melody, 0xB0, 11)->data2, 64);
    EXPECT_EQ(find(melody, 0xB0, 6)->data2, 7) << "a bend range of 7 semitones holds 700 cents";
    // Bend events are matched by their first data byte, the low seven bits of the 14-bit value,
    // here for 700 cents at a 700-cent range.
    const auto* bent = find(melody, 0xE0, midi::bendValueOfCents(700, 700) & 0x7F);
    ASSERT_NE(bent, nullptr);
    // 1920 file ticks after the note-on, times 1000, divided by the note's 3840, gives the curve's
    // x of 500.
    EXPECT_EQ((bent->tick - on->tick) * 1000 / (16 * 240), 500u) << "the bend reads back at half the note";

    const auto& drums = file.chunks[2];
    // 0x99 is a note-on on zero-based channel 9; the hit lands at 32 * 240 = 7680.
    const auto* hit = find(drums, 0x99, 36);
    ASSERT_NE(hit, nullptr) << "the drum track plays on the tenth channel";
    EXPECT_EQ(hit->tick, 32u * 240);
    // The drum slot's program reaches channel 9 as program 0.
    EXPECT_NE(find(drums, 0xC9, 0), nullptr);
    // 0x03 is the track name meta event, which carries the track's name.
    ASSERT_NE(find(drums, 0xFF, 0x03), nullptr);
    EXPECT_EQ(find(drums, 0xFF, 0x03)->meta, "Drums");
}

TEST(MidiExportTest, ALongSilenceLeavesAsSeveralDeltasAndImportsAgain)
{
    // 2^24 ticks are 2^32 MIDI ticks at 7680 a quarter: more than a delta holds.
    constexpr std::uint32_t kFar = 1u << 24;
    Durad durad(nullptr);
    insertNote(durad, 0, 0, 60, 32);
    insertNote(durad, 0, kFar, 62, 32);
    // Collects the texts of any message boxes the export or import raises.
    MessageBoxRecorder boxes;
    Durad again(nullptr);
    ASSERT_TRUE(importMidi(again, midiFileOf(durad, testPreset()), "far.mid", ""));
    ASSERT_NE(again.tracks->notes, nullptr);
    ASSERT_NE(again.tracks->notes->next, nullptr);
    // The second note lands exactly at kFar, so the split deltas add up without loss.
    EXPECT_EQ(again.tracks->notes->next->position, kFar);
    EXPECT_EQ(again.tracks->notes->next->pitch, 62);
}

TEST(MidiExportTest, AFailedWriteSaysSoKeepsTheOlderFileAndTheDocument)
{
    testing::TempDir dir;
    Durad durad(nullptr);
    insertNote(durad, 0, 0, 60, 32);
    // With the flag cleared, the final check shows that neither failed export marked the document
    // changed.
    clearChanged(durad);
    const std::string path = dir.file("song.mid");
    testing::writeFile(path, "older");
    MessageBoxRecorder boxes;
    // FileWriter fails once 20 bytes are written, well inside the file's header and first chunk.
    FileWriter::failAfterBytes(20);
    EXPECT_FALSE(exportMidi(durad, path, ""));
    // The failure is switched off again before anything else writes a file.
    FileWriter::failAfterBytes(std::nullopt);
    // The file that was there before the failed write still holds its old text.
    EXPECT_EQ(testing::readFile(path), "older");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Failed to write the file."});
    // A second failure, this time at opening, adds its own message; boxes keeps both texts, so the
    // last one is checked.
    EXPECT_FALSE(exportMidi(durad, "/dev/full", ""));
    EXPECT_EQ(boxes.texts().back(), "Failed to open the file.");
    EXPECT_FALSE(isChanged(durad));
}

} // namespace
} // namespace orlim
