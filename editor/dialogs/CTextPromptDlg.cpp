/*
 * Lays out a fixed-size prompt dialog by hand: textPromptLayout sizes the prompt label from its
 * text's pixel width, the edit box and the dialog height follow from it, and OK and Cancel sit at
 * fixed places to the right.
 */
#include "editor/dialogs/CTextPromptDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/common/CommandIds.h"

namespace orlim {
namespace {

constexpr int kDialogWidth = 330;
const QRect kPromptBox(10, 10, 230, 16);
constexpr int kButtonLeft = 250;

} // namespace

TextPromptLayout textPromptLayout(int promptTextWidth, const QRect& promptBox)
{
    QRect prompt = promptBox;
    // A 500-pixel text in a 230-wide box grows it twice, from 16 to 36 to 56 high, leaving 40
    // pixels for the last line; a box of width 0 stops the loop at once.
    for (int width = promptTextWidth; prompt.width() > 0 && width > prompt.width(); width -= prompt.width())
        prompt.setHeight(prompt.height() + 20);
    // QRect::bottom() is the last row inside, hence + 1: a prompt from 10 with height 56 ends at
    // 65, so the edit box starts at 70 and the dialog height is max(114, 120) = 120.
    const QRect edit(prompt.left(), prompt.bottom() + 1 + 4, prompt.width(), 24);
    return {prompt, edit, std::max(edit.bottom() + 1 + 20, 120)};
}

CTextPromptDlg::CTextPromptDlg(const QString& caption, const QString& prompt, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setProperty("resourceId", resource::kTextPromptDialog);
    setWindowTitle(caption);
    prompt_ = new QLabel(prompt, this);
    prompt_->setProperty("resourceId", resource::kTextPromptStatic);
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    edit_ = new QLineEdit(text, this);
    edit_->setProperty("resourceId", resource::kTextPromptEdit);

    const TextPromptLayout layout = textPromptLayout(prompt_->fontMetrics().horizontalAdvance(prompt), kPromptBox);
    prompt_->setGeometry(layout.prompt);
    edit_->setGeometry(layout.edit);
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    ok->setGeometry(kButtonLeft, 10, 70, 24);
    cancel->setGeometry(kButtonLeft, 40, 70, 24);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kDialogWidth, layout.dialogHeight);
}

QString CTextPromptDlg::text() const
{
    return edit_->text();
}

void CTextPromptDlg::paintEvent(QPaintEvent* event)
{
    // Whatever was clicked, typing goes into the edit box.
    edit_->setFocus();
    QDialog::paintEvent(event);
}

std::optional<std::string> promptForText(QWidget* parent, const QString& prompt, const QString& caption)
{
    CTextPromptDlg dialog(caption, prompt, {}, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Converted to UTF-8.
    return dialog.text().toStdString();
}

} // namespace orlim
