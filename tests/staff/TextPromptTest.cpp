// The text prompt: its prompt grows with a long text, and the shortcut answers with
// the text on OK and nothing on Cancel.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "editor/dialogs/CTextPromptDlg.h"

namespace orlim::testing {
namespace {

TEST(TextPrompt, ThePromptGrowsALineForEachWidthItNeeds)
{
    // The prompt's box is 200 pixels wide and 16 high, from y 10.
    const QRect box(10, 10, 200, 16);
    const TextPromptLayout shortText = textPromptLayout(120, box);
    EXPECT_EQ(shortText.prompt, box);
    // The edit starts 4 pixels under the prompt's bottom and is 24 pixels high.
    EXPECT_EQ(shortText.edit, QRect(10, 30, 200, 24));
    EXPECT_EQ(shortText.dialogHeight, 120); // the layout needs less: the minimum
    const TextPromptLayout twice = textPromptLayout(400, box);
    // A 400-pixel text needs two widths of 200, so the prompt gets one more 20-pixel line: 36.
    EXPECT_EQ(twice.prompt.height(), 36);
    const TextPromptLayout longText = textPromptLayout(1001, box);
    // 1001 pixels need six widths of 200, so five extra lines make the prompt 116 high.
    EXPECT_EQ(longText.prompt.height(), 16 + 5 * 20);
    EXPECT_EQ(longText.edit.top(), longText.prompt.bottom() + 5);
    // The dialog ends 21 pixels below the edit. QRect::bottom is one less than top plus height.
    EXPECT_EQ(longText.dialogHeight, longText.edit.bottom() + 21);
}

// Returns the line edit carrying resource id 1018, or nullptr.
QLineEdit* editOf(QWidget* dialog)
{
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (edit->property("resourceId").toInt() == 1018)
            return edit;
    return nullptr;
}

TEST(TextPrompt, TheShortcutReturnsTheTextOnOkAndNothingOnCancel)
{
    // A zero timer runs once promptForText's modal dialog is open, and answers it from inside that
    // loop.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CTextPromptDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Set Track Name");
        EXPECT_GE(dialog->height(), 120);
        QLineEdit* edit = editOf(dialog);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty());
        edit->setText("Violin");
        dialog->accept();
    });
    EXPECT_EQ(promptForText(nullptr, "Input the track name:", "Set Track Name"), "Violin");

    // Text typed before a Cancel must not be returned.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            editOf(dialog)->setText("Lost");
            static_cast<QDialog*>(dialog)->reject();
        }
    });
    EXPECT_EQ(promptForText(nullptr, "Input the track name:", "Set Track Name"), std::nullopt);
}

} // namespace
} // namespace orlim::testing
