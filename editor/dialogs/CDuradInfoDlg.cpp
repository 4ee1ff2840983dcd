/*
 * Edits the music's five descriptive texts: each gets its own edit box, filled from the given
 * DuradTexts, and texts() reads them back in the same field order.
 */
#include "editor/dialogs/CDuradInfoDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <type_traits>

#include "editor/common/CommandIds.h"

namespace orlim {
namespace {

// Creates a tagged edit box of either kind; the branch is chosen at compile time, since only
// QLineEdit has setText and only QPlainTextEdit has setPlainText.
template <typename Edit>
Edit* makeEdit(int resourceId, const QString& text, QWidget* parent)
{
    auto* edit = new Edit(parent);
    edit->setProperty("resourceId", resourceId);
    if constexpr (std::is_same_v<Edit, QLineEdit>) {
        edit->setText(text);
    } else {
        edit->setPlainText(text);
        // Tab moves to the next field instead of inserting a tab character, and the fixed 64-pixel
        // height keeps the multi-line boxes from stretching the form.
        edit->setTabChangesFocus(true);
        edit->setFixedHeight(64);
    }
    return edit;
}

} // namespace

CDuradInfoDlg::CDuradInfoDlg(const DuradTexts& texts, QWidget* parent) : QDialog(parent)
{
    setProperty("resourceId", resource::kDuradInfoDialog);
    setWindowTitle("Durad Information");
    name_ = makeEdit<QLineEdit>(resource::kDuradInfoName, texts.name, this);
    author_ = makeEdit<QLineEdit>(resource::kDuradInfoAuthor, texts.author, this);
    executant_ = makeEdit<QLineEdit>(resource::kDuradInfoExecutant, texts.executant, this);
    copyright_ = makeEdit<QPlainTextEdit>(resource::kDuradInfoCopyright, texts.copyright, this);
    comment_ = makeEdit<QPlainTextEdit>(resource::kDuradInfoComment, texts.comment, this);

    auto* form = new QFormLayout;
    form->addRow("Name:", name_);
    form->addRow("Author:", author_);
    form->addRow("Executant:", executant_);
    form->addRow("Copyright:", copyright_);
    form->addRow("Comment:", comment_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Width 420 and the layout's preferred height, so the dialog opens no taller than its fields
    // need.
    resize(420, layout->sizeHint().height());
}

DuradTexts CDuradInfoDlg::texts() const
{
    return {name_->text(), author_->text(), executant_->text(), copyright_->toPlainText(), comment_->toPlainText()};
}

} // namespace orlim
