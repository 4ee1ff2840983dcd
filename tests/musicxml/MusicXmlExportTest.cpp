// The MusicXML writer: texts with XML's special characters, spelling in keys, clefs,
// ties across bar lines, the compressed container, and files that cannot be written.

#include "tools/musicxml/MusicXmlExport.h"

#include "engine/include/durad.h"
#include "platform/FileIO.h"
#include "platform/MessageBox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace orlim {
namespace {

struct DuradDeleter {
    // Lets unique_ptr free each Durad through the engine's own delete call, so a test that stops
    // at a failed ASSERT still releases its document.
    void operator()(Durad* durad) const { musDeleteDurad(durad); }
};
using DuradPtr = std::unique_ptr<Durad, DuradDeleter>;

DuradPtr newDurad()
{
    return DuradPtr(musCreateDurad(nullptr));
}

pugi::xml_document parse(const std::string& text)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_string(text.c_str());
    // EXPECT rather than ASSERT: a parse failure is reported with pugixml's own description, and
    // the caller then gets an empty document whose queries find nothing, so its checks fail too.
    EXPECT_TRUE(result) << result.description();
    return document;
}

// The first pitched note of the first part as "step alter octave".
std::string firstPitch(const pugi::xml_document& document)
{
    const pugi::xml_node pitch = document.select_node("//part/measure/note/pitch").node();
    // A pitch without an alter element is natural and reads as "0"; middle C, pitch 60, comes out
    // as "C 0 4".
    return std::string(pitch.child_value("step")) + " " + (pitch.child("alter") ? pitch.child_value("alter") : "0") +
           " " + pitch.child_value("octave");
}

TEST(MusicXmlExportTest, NamesWithMarkupCharactersComeBackAsWritten)
{
    const auto durad = newDurad();
    // Every character that XML treats specially appears here; getting them back unchanged through
    // pugixml shows the writer escaped each one.
    const std::string title = "Fish & <Chips> \"live\" 'n' more";
    const std::string track = "<Bass> & \"Drums\"";
    // Value-initialised, so every field this test does not set is zero or null.
    DuradInfo info{};
    info.name = title.c_str();
    info.author = "A < B";
    ASSERT_EQ(musSetDuradInfo(durad.get(), &info), 1);
    ASSERT_EQ(musSetTrackName(durad.get(), 0, track.c_str()), 1);
    ASSERT_EQ(musInsertNote(durad.get(), 0, 0, 60, 32), 1);
    const pugi::xml_document document = parse(musicXmlOf(durad.get(), ""));
    EXPECT_EQ(std::string(document.select_node("//work/work-title").node().child_value()), title);
    EXPECT_EQ(std::string(document.select_node("//score-part/part-name").node().child_value()), track);
    EXPECT_EQ(std::string(document.select_node("//creator").node().child_value()), "A < B");
}

TEST(MusicXmlExportTest, PitchesAreSpelledInTheirKeyAsTheStaffViewSpellsThem)
{
    struct Case {
        int key;
        int pitch;
        std::string spelled;
    };
    // Positive keys spell with sharps and negative ones with flats. In key 7, pitch 77 is E sharp
    // 5 rather than F. In key -7, pitch 71 is C flat in octave 5, because the octave number
    // follows the written step, not the sounding B 4.
    const Case cases[] = {{0, 60, "C 0 4"},  {0, 61, "C 1 4"},  {-3, 63, "E -1 4"}, {2, 66, "F 1 4"},
                          {-1, 70, "B -1 4"}, {0, 48, "C 0 3"}, {7, 77, "E 1 5"},   {-7, 71, "C -1 5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.pitch));
        const auto durad = newDurad();
        // The key is set on the first clef entry before the note is inserted, so the note is
        // spelled in that key.
        musGetClef(durad.get(), 0, 0)->key = static_cast<std::int8_t>(c.key);
        ASSERT_EQ(musInsertNote(durad.get(), 0, 0, c.pitch, 32), 1);
        EXPECT_EQ(firstPitch(parse(musicXmlOf(durad.get(), ""))), c.spelled);
    }
}

TEST(MusicXmlExportTest, ClefsAreNamedAsInNotationPrograms)
{
    struct Case {
        int kind;
        std::string clef; // sign, line, octave change
    };
    const Case cases[] = {{0, "G2 0"}, {1, "F4 0"}, {2, "G2 -1"}, {3, "G2 1"}, {4, "F4 -1"},
                          {5, "F3 0"}, {6, "C4 0"}, {7, "C3 0"},  {8, "C2 0"}, {9, "C1 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto durad = newDurad();
        musGetClef(durad.get(), 0, 0)->clef = static_cast<std::uint8_t>(c.kind);
        const pugi::xml_document document = parse(musicXmlOf(durad.get(), ""));
        const pugi::xml_node clef = document.select_node("//attributes/clef").node();
        // A clef without clef-octave-change counts as 0, so plain clefs compare equal to "… 0".
        const std::string octave = clef.child("clef-octave-change") ? clef.child_value("clef-octave-change") : "0";
        EXPECT_EQ(std::string(clef.child_value("sign")) + clef.child_value("line") + " " + octave, c.clef);
    }
}

TEST(MusicXmlExportTest, ANoteOverTheBarLineIsTiedAndEveryMeasureIsFull)
{
    const auto durad = newDurad();
    // Starts at tick 96 of a 128-tick measure and lasts 72 ticks, so 32 of them fall in the first
    // measure and 40 in the second.
    ASSERT_EQ(musInsertNote(durad.get(), 0, 96, 67, 72), 1); // a dotted half from beat 4
    const bool changed = musIsChanged(durad.get()) != 0;
    const pugi::xml_document document = parse(musicXmlOf(durad.get(), ""));
    // The comparison is with the flag as it stood after the insert, so only a change made by the
    // export itself fails this check.
    EXPECT_EQ(musIsChanged(durad.get()) != 0, changed) << "export changed the document";
    const auto measures = document.select_nodes("//part/measure");
    ASSERT_EQ(measures.size(), 2u);
    for (const auto& measure : measures) {
        int sum = 0;
        // In MusicXML a note flagged chord shares the previous note's time, so only the other
        // notes, rests included, add up to the measure's 128.
        for (pugi::xml_node note : measure.node().children("note"))
            if (!note.child("chord"))
                sum += note.child("duration").text().as_int();
        EXPECT_EQ(sum, 128);
    }
    // The pitch predicate excludes rests, so only ties on the split note are counted.
    const auto ties = document.select_nodes("//note[pitch]/tie");
    ASSERT_EQ(ties.size(), 4u); // 32 | 32 + 8 as three notes: start, stop+start, stop
    EXPECT_STREQ(ties[0].node().attribute("type").value(), "start");
    EXPECT_STREQ(ties[3].node().attribute("type").value(), "stop");
}

TEST(MusicXmlExportTest, TheCompressedContainerStartsWithItsStoredMimetype)
{
    testing::TempDir dir;
    const auto durad = newDurad();
    musInsertNote(durad.get(), 0, 0, 60, 32);
    const std::string path = dir.file("song.mxl");
    ASSERT_TRUE(exportMusicXml(durad.get(), path, "", MusicXmlContainer::Compressed));
    const std::string bytes = testing::readFile(path);
    ASSERT_GT(bytes.size(), 64u);
    // A ZIP local header has a fixed part of 30 bytes, so the first entry's name begins at byte
    // 30. Finding "mimetype" there, with its 34-character content right after it, shows that entry
    // is first, stored uncompressed and without an extra field.
    EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(bytes.substr(38, 34), "application/vnd.recordare.musicxml");
    EXPECT_NE(bytes.find("META-INF/container.xml"), std::string::npos);
}

TEST(MusicXmlExportTest, AFailedWriteSaysSoAndKeepsTheOlderFile)
{
    testing::TempDir dir;
    const auto durad = newDurad();
    musInsertNote(durad.get(), 0, 0, 60, 32);
    MessageBoxRecorder boxes;
    // Opening a file in a folder that does not exist fails with its own message.
    EXPECT_FALSE(exportMusicXml(durad.get(), dir.file("no-such-folder/song.musicxml"), "", MusicXmlContainer::Plain));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Failed to open the file."});

    const std::string path = dir.file("song.musicxml");
    testing::writeFile(path, "older");
    // Makes the writer fail after 100 bytes, so the open succeeds and the write does not; the
    // earlier content "older" is then expected to be still in place.
    FileWriter::failAfterBytes(100);
    EXPECT_FALSE(exportMusicXml(durad.get(), path, "", MusicXmlContainer::Plain));
    // Clears the injected failure so later writes in this process are not affected.
    FileWriter::failAfterBytes(std::nullopt);
    EXPECT_EQ(testing::readFile(path), "older");
    // back(), because the failed open above already left its message in the recorder.
    EXPECT_EQ(boxes.texts().back(), "Failed to write the file.");
}

} // namespace
} // namespace orlim
