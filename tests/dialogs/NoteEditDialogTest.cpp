// The note editor and the curve editor, opened through musNoteEdit on a music built
// in the test and driven through their controls.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/dialogs/CCurveEditDlg.h"
#include "engine/dialogs/CNoteEditDlg.h"
#include "engine/include/durad.h"
#include "tests/midi/MidiWriter.h"
#include "tests/support/TempDir.h"

namespace orlim::testing {
namespace {

struct MusicDeleter {
    void operator()(Durad* music) const { musDeleteDurad(music); }
};

class NoteEditorTest : public ::testing::Test {
protected:
    // Opens the note at (position, pitch), lets `act` work on the dialog, and returns
    // what musNoteEdit answered.
    int edit(std::uint32_t position, int pitch, std::function<void(CNoteEditDlg&)> act)
    {
        // The zero-delay timer is queued before musNoteEdit is called, so it fires from the event
        // loop that runs while the note editor is open and finds the editor as the active modal
        // widget.
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CNoteEditDlg*>(QApplication::activeModalWidget());
            // ASSERT_NE here returns only from the lambda, not from the test; `opened` then stays
            // false and the EXPECT_TRUE after musNoteEdit reports the failure.
            ASSERT_NE(dialog, nullptr);
            opened = true;
            act(*dialog);
            // Anything `act` left open is rejected here, so the modal loop ends and musNoteEdit
            // can return; without it the test would wait for a user.
            if (dialog->isVisible())
                dialog->reject();
        });
        // The tests read this result as 1 after OK and 0 after Cancel.
        const int result = musNoteEdit(music.get(), 0, position, pitch);
        EXPECT_TRUE(opened);
        return result;
    }

    // Types into a box as a user does, one key after the other.
    static void type(CNoteEditDlg& dialog, int id, const QString& keys)
    {
        // Selecting all first makes the keys replace the whole text rather than insert at the
        // cursor; with empty keys the text simply stays selected, ready for a following Backspace.
        QLineEdit* edit = dialog.field(id)->edit();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }

    std::unique_ptr<Durad, MusicDeleter> music{musCreateDurad(nullptr)};
    NoteEditorInstaller installer;
};

// At a beat of 32 ticks and four beats to a measure, tick 200 is 1·128 + 2·32 + 8, shown one-based
// as 2:3:8.
TEST_F(NoteEditorTest, TheTimeOpensAsMeasureBeatTickAndIsCorrectedWhileTyping)
{
    ASSERT_EQ(musInsertNote(music.get(), 0, 200, 60, 32), 1);
    edit(200, 60, [](CNoteEditDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "    Note Editor");
        EXPECT_EQ(dialog.field(1020)->text(), "2:3:8");
        QLineEdit* time = dialog.field(1020)->edit();
        // Selects the beat digit, so typing 9 gives 2:9:8, which the box corrects to the last
        // beat, 4, while typing.
        time->setSelection(2, 1);
        QTest::keyClicks(time, "9");
        EXPECT_EQ(time->text(), "2:4:8");
        dialog.field(1020)->stepBy(1);
        EXPECT_EQ(time->text(), "2:4:9");
        // Unchecked, the box shows plain ticks: 2:4:9 becomes (2−1)·128 + (4−1)·32 + 9 = 233;
        // checking it again converts back.
        dialog.mbtBox()->setChecked(false);
        EXPECT_EQ(time->text(), "233");
        dialog.mbtBox()->setChecked(true);
        EXPECT_EQ(time->text(), "2:4:9");
    });
}

TEST_F(NoteEditorTest, OkWritesEveryFieldWithinItsLimits)
{
    ASSERT_EQ(musInsertNote(music.get(), 0, 200, 60, 32), 1);
    ASSERT_EQ(edit(200, 60,
                   [](CNoteEditDlg& dialog) {
                       QLineEdit* time = dialog.field(1020)->edit();
                       // The five characters cover all of "2:3:8", so typing replaces the whole
                       // time before the full "3:1:0" is set.
                       time->setSelection(0, 5);
                       QTest::keyClicks(time, "3");
                       time->setText("3:1:0");
                       type(dialog, 1023, "1");
                       // 150 is held to 100.0 while typing, yet stepping goes on up to 200.0 and
                       // stops there.
                       type(dialog, 1024, "150");
                       EXPECT_EQ(dialog.field(1024)->text(), "100.0");
                       for (int i = 0; i < 1200; ++i)
                           dialog.field(1024)->stepBy(1);
                       EXPECT_EQ(dialog.field(1024)->text(), "200.0");
                       // Each box keeps its own range while typing: −250 becomes −100, a minus
                       // inside 12-3 is dropped, 300 becomes 255, 250 becomes 239.
                       type(dialog, 1022, "-250");
                       EXPECT_EQ(dialog.field(1022)->text(), "-100");
                       type(dialog, 1088, "12-3");
                       EXPECT_EQ(dialog.field(1088)->text(), "123");
                       type(dialog, 1086, "300");
                       EXPECT_EQ(dialog.field(1086)->text(), "255");
                       type(dialog, 1021, "250");
                       EXPECT_EQ(dialog.field(1021)->text(), "239");
                       // The list runs down from pitch 121, so row 121 − 67 is pitch 67.
                       dialog.pitchList()->setCurrentRow(121 - 67);
                       dialog.accept();
                   }),
              1);
    int last = 0;
    // Time 3:1:0 is tick 2·128 = 256, which lies in measure index 2, the one requested here.
    MeasureCell** table = musGetGMeasure(music.get(), 0, &last, 2, 2);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table[0][0].count, 1);
    const MeasureNote& moved = table[0][0].notes[0];
    EXPECT_EQ(moved.time, 256);
    EXPECT_EQ(moved.length, 2);
    // Pitch is kept in hundredths, so pitch 67 lowered by the −100 typed into field 1022 gives
    // 6600.
    EXPECT_EQ(moved.pitch, 67 * 100 - 100);
}

TEST_F(NoteEditorTest, TuneTypedAsOneTwoMinusThreeBecomesOneHundred)
{
    ASSERT_EQ(musInsertNote(music.get(), 0, 0, 60, 32), 1);
    edit(0, 60, [](CNoteEditDlg& dialog) {
        // The same keys that gave 123 in field 1088 end at 100 here, the limit this box keeps.
        type(dialog, 1022, "12-3");
        EXPECT_EQ(dialog.field(1022)->text(), "100");
        type(dialog, 1024, "");
        // The selected text is deleted, and the emptied box shows 0.0 rather than staying blank.
        QTest::keyClick(dialog.field(1024)->edit(), Qt::Key_Backspace);
        EXPECT_EQ(dialog.field(1024)->text(), "0.0");
    });
}

TEST_F(NoteEditorTest, CancelLeavesTheNoteAsItWas)
{
    ASSERT_EQ(musInsertNote(music.get(), 0, 64, 60, 32), 1);
    EXPECT_EQ(edit(64, 60,
                   [](CNoteEditDlg& dialog) {
                       // A new length is typed and then thrown away by Cancel, so the stored
                       // length must still be 32.
                       type(dialog, 1023, "100");
                       dialog.reject();
                   }),
              0);
    int last = 0;
    MeasureCell** table = musGetGMeasure(music.get(), 0, &last, 0, 0);
    ASSERT_EQ(table[0][0].count, 1);
    EXPECT_EQ(table[0][0].notes[0].length, 32);
}

TEST(CurveEditor, ADoubleClickAddsAPointAndASecondRemovesIt)
{
    // With no starting points, each double-click is the only way a point gets in.
    CCurveEditDlg curve("Portamento", {});
    curve.show();
    const QPoint place(CCurveEditDlg::kLeft + 300, CCurveEditDlg::kMiddle - 20);
    // 300 pixels right of kLeft and 20 above kMiddle maps to curve point (500, 200), and pixelOf
    // maps that point back to the same pixel.
    QTest::mouseDClick(&curve, Qt::LeftButton, {}, place);
    ASSERT_EQ(curve.points().size(), 1u);
    EXPECT_EQ(curve.points()[0].x, 500);
    EXPECT_EQ(curve.points()[0].y, 200);
    EXPECT_EQ(curve.pixelOf(curve.points()[0]), place);
    // A double-click one pixel off an existing point removes that point instead of adding a second
    // one.
    QTest::mouseDClick(&curve, Qt::LeftButton, {}, place + QPoint(1, -1));
    EXPECT_TRUE(curve.points().empty());
}

TEST(CurveEditor, NoPointBeyondTwoHundredFiftyFiveIsAdded)
{
    // Fills the curve to 255 points, the count beyond which a double-click adds nothing.
    std::vector<CurvePoint> full;
    for (int i = 0; i < 255; ++i)
        full.push_back({static_cast<std::int16_t>(i), 0});
    CCurveEditDlg curve("Expression", full);
    curve.show();
    QTest::mouseDClick(&curve, Qt::LeftButton, {}, QPoint(CCurveEditDlg::kRight - 3, CCurveEditDlg::kTop + 10));
    EXPECT_EQ(curve.points().size(), 255u);
}

TEST(CurveEditor, ALongCurveFromAFileOpensAndKeepsItsPoints)
{
    std::vector<CurvePoint> points;
    // 1001 points, far more than double-clicks may add, must all survive opening.
    for (int i = 0; i <= 1000; ++i)
        points.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(i % 50)});
    CCurveEditDlg curve("Portamento", points);
    curve.show();
    // Lets the shown dialog process its pending events before the count is read.
    QTest::qWait(10);
    EXPECT_EQ(curve.points().size(), 1001u);
}

TEST(CurveEditor, TwoPointsDraggedToOneXEndUpOneUnitApart)
{
    std::vector<CurvePoint> points = {{100, 0}, {900, 0}};
    int tracked = 1;
    points[1].x = 100;
    // The dragged point at index 1 lands on the x of index 0 and is moved to x 101, keeping x
    // strictly increasing; `tracked` is passed by reference to follow that point.
    normalizeCurve(points, tracked);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 100);
    EXPECT_EQ(points[1].x, 101);
    // Points past the end go.
    std::vector<CurvePoint> pastEnd = {{1000, 0}, {1000, 5}};
    normalizeCurve(pastEnd, tracked);
    EXPECT_EQ(pastEnd.size(), 1u);
}

TEST_F(NoteEditorTest, CurvesChangeOnlyWithOk)
{
    ASSERT_EQ(musInsertNote(music.get(), 0, 0, 60, 32), 1);
    // Each call queues a timer before editCurve, because editCurve blocks in the curve dialog's
    // own modal loop; the timer adds one point and then accepts or rejects.
    auto addPointAndClose = [](bool keep) {
        QTimer::singleShot(0, [keep] {
            auto* curve = dynamic_cast<CCurveEditDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(curve, nullptr);
            QTest::mouseDClick(curve, Qt::LeftButton, {}, QPoint(CCurveEditDlg::kLeft + 60, CCurveEditDlg::kMiddle - 10));
            keep ? curve->accept() : curve->reject();
        });
    };
    edit(0, 60, [&](CNoteEditDlg& dialog) {
        addPointAndClose(false);
        // A rejected curve edit must leave the working portamento empty; only the accepted second
        // edit gives it a point.
        dialog.editCurve(true);
        EXPECT_TRUE(dialog.workingPortamento().empty());
        addPointAndClose(true);
        dialog.editCurve(true);
        EXPECT_EQ(dialog.workingPortamento().size(), 1u);
        addPointAndClose(true);
        // The third edit goes through editCurve(false), a second curve, and everything is then
        // dropped by rejecting the note editor.
        dialog.editCurve(false);
        dialog.reject();
    });
    // Cancel in the note editor: the note has no curves yet.
    int last = 0;
    MeasureCell** table = musGetGMeasure(music.get(), 0, &last, 0, 0);
    ASSERT_EQ(table[0][0].count, 1);
    EXPECT_EQ(table[0][0].notes[0].kind, 0);

    edit(0, 60, [&](CNoteEditDlg& dialog) {
        addPointAndClose(true);
        dialog.editCurve(true);
        dialog.accept();
    });
    table = musGetGMeasure(music.get(), 0, &last, 0, 0);
    // Accepting gives the cell a second entry, and the first one now carries the glide mark.
    ASSERT_EQ(table[0][0].count, 2);
    EXPECT_EQ(table[0][0].notes[0].kind, 1); // the glide mark of a note with a portamento curve
    EXPECT_EQ(table[0][0].notes[0].pitch, 6000); // the curve starts from the note's own pitch
}

// The pitch in Hz around `at` seconds of a mono 16-bit wave that orlim wrote: the
// shortest period whose autocorrelation comes near the strongest one's.
double pitchAt(const std::string& wave, double at)
{
    // The window of 8820 samples is a fifth of a second at 44100 Hz.
    constexpr std::size_t kHeader = 46;
    constexpr double kRate = 44100.0;
    constexpr int kWindow = 8820;
    const std::size_t first = static_cast<std::size_t>(at * kRate);
    // Needs 400 samples past the window so that x[i + lag] stays in range for the largest lag; a
    // shorter file gives 0.0.
    if (wave.size() < kHeader + 2 * (first + kWindow + 400))
        return 0.0;
    std::vector<double> x(kWindow + 400);
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::int16_t value = 0;
        std::memcpy(&value, wave.data() + kHeader + 2 * (first + i), 2);
        x[i] = value;
    }
    std::vector<double> correlation(401, 0.0);
    double best = 0.0;
    // Lags 30 to 400 cover periods from about 1470 Hz down to about 110 Hz; entries below 30 stay
    // zero and are never read.
    for (int lag = 30; lag <= 400; ++lag) {
        for (int i = 0; i < kWindow; ++i)
            correlation[static_cast<std::size_t>(lag)] += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i + lag)];
        best = std::max(best, correlation[static_cast<std::size_t>(lag)]);
    }
    // Taking the shortest lag within 90% of the peak avoids picking a multiple of the period: for
    // 440 Hz, lag 100 (441 Hz) is chosen ahead of lag 200.
    for (int lag = 30; lag <= 400; ++lag)
        if (correlation[static_cast<std::size_t>(lag)] >= 0.9 * best)
            return kRate / lag;
    return 0.0;
}

TEST_F(NoteEditorTest, ANoteSoundsItsNewPortamentoAfterOk)
{
    TempDir dir;
    // A flute's A4 for two seconds, sounding through the default General MIDI bank.
    MidiTrack track;
    // 384 ticks at 96 per quarter are four quarters.
    track.event(0, {0xC0, 73}).noteOn(0, 0, 69).noteOff(384, 0, 69).end();
    writeFile(dir.file("flute.mid"), midiFile(0, 96, {track}));
    musSetMIDPreset("midiset.pre");
    ASSERT_EQ(musFileOpen(music.get(), dir.file("flute.mid").c_str()), 1);
    auto render = [&](const std::string& path) {
        PlayRequest request{};
        request.music = music.get();
        request.end = musGetDuradLength(music.get());
        // Mono, 44100 Hz, 16-bit, 2 bytes per frame and 88200 bytes per second, the layout pitchAt
        // reads.
        request.format = WaveFormat{1, 1, 44100, 88200, 2, 16, 0};
        EXPECT_EQ(musSaveWave(path.c_str(), &request), 1);
        return readFile(path);
    };
    const std::string before = render(dir.file("before.wav"));

    // An octave up over the whole note: points at both ends, 1200 cents high.
    edit(0, 69, [](CNoteEditDlg& dialog) {
        QTimer::singleShot(0, [] {
            auto* curve = dynamic_cast<CCurveEditDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(curve, nullptr);
            // Converts 1200 cents into pixels above the middle line by the dialog's current zoom,
            // so the point lands an octave up whatever the zoom is.
            const int row = CCurveEditDlg::kMiddle - 1200 / curve->zoom();
            QTest::mouseDClick(curve, Qt::LeftButton, {}, QPoint(CCurveEditDlg::kLeft, row));
            // Points at the left and right edges span the whole note, so the raise holds at the
            // one-second mark being measured.
            QTest::mouseDClick(curve, Qt::LeftButton, {}, QPoint(CCurveEditDlg::kRight, row));
            ASSERT_EQ(curve->points().size(), 2u);
            curve->accept();
        });
        dialog.editCurve(true);
        dialog.accept();
    });
    const std::string after = render(dir.file("after.wav"));

    const double low = pitchAt(before, 1.0);
    const double high = pitchAt(after, 1.0);
    // Integer lags give only coarse frequencies (lag 100 is 441 Hz, lag 50 is 882 Hz), hence the
    // loose bound on the absolute pitch and a ratio test for the octave.
    EXPECT_NEAR(low, 440.0, 44.0);
    EXPECT_NEAR(high / low, 2.0, 0.04);
}

} // namespace
} // namespace orlim::testing
