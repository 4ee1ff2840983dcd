// The voices of a measure and the written values of a length, as MusicXML gets them.

#include "editor/views/staff/StaffVoices.h"

#include <gtest/gtest.h>

#include <numeric>

namespace orlim::staff {
namespace {

MeasureNote piece(int time, int pitch, int length, int kind = 0)
{
    return MeasureNote{time, pitch * 100, length, 0, 0, 0, kind};
}

int voiceLength(const Voice& voice)
{
    return std::accumulate(voice.begin(), voice.end(), 0, [](int sum, const VoiceEvent& e) { return sum + e.length; });
}

TEST(StaffVoicesTest, WrittenValuesAddUpAndAreEachAPlainOrDottedValue)
{
    struct Case {
        int length;
        std::vector<int> ticks;
    };
    const Case cases[] = {{32, {32}}, {48, {48}}, {40, {32, 8}}, {100, {96, 4}}, {128, {128}},
                          {160, {128, 32}}, {1, {1}}, {7, {6, 1}}, {33, {32, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<int> ticks;
        for (const WrittenValue& value : writtenValues(c.length)) {
            ticks.push_back(value.ticks);
            const int plain = value.dotted ? value.ticks * 2 / 3 : value.ticks;
            EXPECT_EQ(plain & (plain - 1), 0) << "not a power of two: " << plain;
            EXPECT_EQ(value.dotted, plain != value.ticks);
        }
        EXPECT_EQ(ticks, c.ticks);
    }
}

TEST(StaffVoicesTest, ChordsShareAVoiceAndOverlapsOpenAnother)
{
    // 4/4 from 128: a C-E chord of a half note, a G over both halves, then an A.
    const MeasureNote pieces[] = {piece(128, 60, 64), piece(128, 64, 64), piece(128, 67, 128, 4),
                                  piece(192, 69, 32)};
    const auto voices = splitVoices(pieces, 4, 128, 128);
    ASSERT_EQ(voices.size(), 2u);
    for (const Voice& voice : voices)
        EXPECT_EQ(voiceLength(voice), 128);
    // The longest sound of a start goes first.
    EXPECT_EQ(voices[0][0].pitches, std::vector<int>{67});
    EXPECT_TRUE(voices[0][0].tiedOver);
    EXPECT_EQ(voices[1][0].pitches, (std::vector<int>{60, 64}));
    EXPECT_EQ(voices[1][1].pitches, std::vector<int>{69});
    EXPECT_EQ(voices[1][1].start, 64);
    EXPECT_TRUE(voices[1][2].pitches.empty()) << "a rest fills the voice";
}

TEST(StaffVoicesTest, AnEmptyMeasureIsOneRestAndAFifthVoiceCutsTheEarliestEnding)
{
    const auto empty = splitVoices(nullptr, 0, 0, 96);
    ASSERT_EQ(empty.size(), 1u);
    ASSERT_EQ(empty[0].size(), 1u);
    EXPECT_EQ(empty[0][0].length, 96);

    // Five overlapping notes of different starts: four voices, the fifth cuts one.
    std::vector<MeasureNote> pieces;
    for (int i = 0; i < 5; ++i)
        pieces.push_back(piece(i * 8, 60 + i, 100 - i * 8));
    const auto voices = splitVoices(pieces.data(), 5, 0, 128);
    ASSERT_EQ(static_cast<int>(voices.size()), kMaxVoices);
    int notes = 0;
    for (const Voice& voice : voices) {
        EXPECT_EQ(voiceLength(voice), 128);
        for (const VoiceEvent& event : voice)
            notes += static_cast<int>(event.pitches.size());
    }
    EXPECT_EQ(notes, 5) << "every note keeps its start";
}

TEST(StaffVoicesTest, OnlyTheNotesThatGoOnAreTiedOver)
{
    // Two notes of one start and length at the measure's end; only one goes on.
    const MeasureNote pieces[] = {piece(127, 36, 1, 4), piece(127, 42, 1, 0)};
    const auto voices = splitVoices(pieces, 2, 0, 128);
    int tiedOver = 0;
    for (const Voice& voice : voices)
        for (const VoiceEvent& event : voice)
            if (event.tiedOver) {
                ++tiedOver;
                EXPECT_EQ(event.pitches, std::vector<int>{36});
            }
    EXPECT_EQ(tiedOver, 1);

    // A note from the measure before that fills this one goes on when the next has more of it.
    const MeasureNote whole[] = {piece(128, 43, 128, 2)};
    const MeasureNote more[] = {piece(256, 43, 8, 2)};
    const MeasureNote other[] = {piece(256, 45, 8, 2)};
    EXPECT_TRUE(splitVoices(whole, 1, 128, 128, more, 1)[0][0].tiedOver);
    EXPECT_FALSE(splitVoices(whole, 1, 128, 128, other, 1)[0][0].tiedOver);
    EXPECT_FALSE(splitVoices(whole, 1, 128, 128)[0][0].tiedOver);
}

} // namespace
} // namespace orlim::staff
