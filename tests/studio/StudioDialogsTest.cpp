// The range picker's handles and value scale, and "Durad Information" from the Edit
// menu reading and writing the music's texts.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "editor/common/CommandIds.h"
#include "editor/dialogs/CRangeDlg.h"
#include "tests/editor/EditorFixture.h"

namespace orlim::testing {
namespace {

TEST(RangePicker, ValuesLieEightPixelsInsideTheBarAndComeBack)
{
    // Arguments are value, range minimum and maximum, and the bar's top and bottom. The maximum
    // 800 sits at 11 + 8 = 19 and the minimum at 213 - 8 = 205.
    EXPECT_EQ(rangeValueToY(800, 1, 800, 11, 213), 19);
    EXPECT_EQ(rangeValueToY(1, 1, 800, 11, 213), 205);
    EXPECT_EQ(rangeYToValue(19, 1, 800, 11, 213), 800);
    EXPECT_EQ(rangeYToValue(205, 1, 800, 11, 213), 1);
    // A y above or below the inner span reads back as the range's end on that side.
    EXPECT_EQ(rangeYToValue(0, 1, 800, 11, 213), 800);   // clamped
    EXPECT_EQ(rangeYToValue(400, 1, 800, 11, 213), 1);   // clamped
    // A range without span still has a place for its value.
    EXPECT_EQ(rangeValueToY(5, 5, 5, 11, 213), 205);
    EXPECT_EQ(rangeYToValue(100, 5, 5, 11, 213), 5);
}

// Moves carry no button of their own; presses and releases are for the left button, and buttons
// gives what is held.
void sendMouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(RangePicker, TheHandlesNeverComeCloserThanSixteenPixels)
{
    struct Case {
        const char* name;
        bool upperHandle;
        int step; // pixels per move
    } cases[] = {
        {"the upper handle down", true, 3},
        {"the lower handle up", false, -3},
        {"the upper handle down in larger steps", true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRangeDlg dialog("Set Loudness Coordinante", -9600, 9600, -2000, 2000);
        const int x = dialog.bar().center().x();
        int y = c.upperHandle ? dialog.upperY() : dialog.lowerY();
        sendMouse(&dialog, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
        // After each of 60 moves, the handles must stay at least 16 pixels apart.
        for (int i = 0; i < 60; ++i) {
            y += c.step;
            sendMouse(&dialog, QEvent::MouseMove, x, y, Qt::LeftButton);
            ASSERT_GE(dialog.lowerY() - dialog.upperY(), 16) << "move " << i;
        }
        sendMouse(&dialog, QEvent::MouseButtonRelease, x, y, Qt::NoButton);
        EXPECT_GE(dialog.lowerY() - dialog.upperY(), 16);
        // On release the gap is at most 16 plus one move and one pixel, so a handle stops at the
        // last move that keeps the gap.
        EXPECT_LE(dialog.lowerY() - dialog.upperY(), 16 + std::abs(c.step) + 1);
        // The lower value stays below the upper, since higher values sit higher on the bar.
        EXPECT_LT(dialog.lower(), dialog.upper());
    }
}

TEST(RangePicker, AReleaseJustBesideAHandleStepsItByOne)
{
    CRangeDlg dialog("Set Tempo Coordinante", 1, 800, 4, 400);
    const int x = dialog.bar().center().x();
    const int y = dialog.upperY();
    // A release 4 pixels below the upper handle steps its value down from 400 to 399.
    sendMouse(&dialog, QEvent::MouseButtonPress, x, y + 4, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, x, y + 4, Qt::NoButton);
    EXPECT_EQ(dialog.upper(), 399);
    // A release 4 pixels above the lower handle steps it up from 4 to 5.
    sendMouse(&dialog, QEvent::MouseButtonPress, x, dialog.lowerY() - 4, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, x, dialog.lowerY() - 4, Qt::NoButton);
    EXPECT_EQ(dialog.lower(), 5);
}

using DuradInformation = EditorTest;

// Answers the next modal dialog: the five texts by their box numbers, then OK or Cancel.
void answerInformation(const std::array<QString, 5>& texts, bool ok, std::array<QString, 5>* shown)
{
    // The lambda captures the arrays by value, which includes the shown pointer, so that array
    // must outlive the dialog.
    QTimer::singleShot(0, [=] {
        QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Durad Information");
        for (int i = 0; i < 5; ++i) {
            // The five boxes have consecutive ids from kDuradInfoName. Line edits and plain text
            // edits are both searched, since the multi-line texts live in plain text edits.
            const int id = resource::kDuradInfoName + i;
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                if (edit->property("resourceId").toInt() == id) {
                    (*shown)[static_cast<std::size_t>(i)] = edit->text();
                    edit->setText(texts[static_cast<std::size_t>(i)]);
                }
            for (QPlainTextEdit* edit : dialog->findChildren<QPlainTextEdit*>())
                if (edit->property("resourceId").toInt() == id) {
                    (*shown)[static_cast<std::size_t>(i)] = edit->toPlainText();
                    edit->setPlainText(texts[static_cast<std::size_t>(i)]);
                }
        }
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

TEST_F(DuradInformation, TheTextsGoIntoTheMusicOnOkAndComeBackNextTime)
{
    ASSERT_TRUE(frame->commandAction(command::kDuradInformation)->isEnabled());
    // The music is saved first, so the changed flag checked below follows from the dialog's OK.
    ASSERT_EQ(musFileSave(music, config.file("saved.rwm").c_str()), 1);
    const std::array<QString, 5> texts = {"Night Song", "Ann Author", "The Band", "(c) 2026\nAll rights",
                                          "First line\nsecond line"};
    std::array<QString, 5> shown;
    answerInformation(texts, true, &shown);
    frame->onCommand(command::kDuradInformation);
    DuradInfo info{};
    musGetDuradInfo(music, &info);
    EXPECT_STREQ(info.name, "Night Song");
    EXPECT_STREQ(info.author, "Ann Author");
    EXPECT_STREQ(info.executant, "The Band");
    EXPECT_STREQ(info.copyright, "(c) 2026\nAll rights");
    EXPECT_STREQ(info.comment, "First line\nsecond line");
    EXPECT_EQ(musIsChanged(music), 1);

    // Cancel is given other texts. The dialog must have shown the texts kept by the first OK, and
    // the music's name must stay unchanged.
    answerInformation({"Other", "", "", "", ""}, false, &shown);
    frame->onCommand(command::kDuradInformation);
    EXPECT_EQ(shown, texts);
    musGetDuradInfo(music, &info);
    EXPECT_STREQ(info.name, "Night Song");
}

} // namespace
} // namespace orlim::testing
