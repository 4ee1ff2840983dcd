/*
 * Shows the terms of use in a read-only box with an accepting and a refusing button. The caller
 * learns the choice from exec(): Accepted for agreement, Rejected for refusal or for closing the
 * window.
 */
#include "setup/CAgreementDlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlim {

QString agreementText()
{
    // Plain text in a QPlainTextEdit, so the blank lines between paragraphs appear as written.
    return QStringLiteral(
        "Orlim Durad is free software for composing wave-based music.\n\n"
        "You may use it to make music of any kind and keep every right to the music you make.\n\n"
        "You may copy the installation package and give it to others unchanged.\n\n"
        "The instrument bank installed as soundfont/midiset.sf2 is the TimGM6mb General MIDI "
        "bank, distributed under the GNU General Public License, version 2.\n\n"
        "The software comes with no warranty of any kind. Its authors are not liable for any "
        "damage or loss that comes from using it.\n\n"
        "Choose \"I agree\" to install Orlim Durad under these terms.");
}

CAgreementDlg::CAgreementDlg(QWidget* parent) : QDialog(parent)
{
    setProperty("resourceId", 129);
    setWindowTitle("Agreement");
    auto* text = new QPlainTextEdit(agreementText(), this);
    text->setProperty("resourceId", 1002);
    text->setReadOnly(true);
    auto* agree = new QPushButton("I agree", this);
    agree->setProperty("resourceId", 1);
    auto* refuse = new QPushButton("I don't agree", this);
    refuse->setProperty("resourceId", 2);
    // Agreeing is the default button, so Enter accepts the terms.
    agree->setDefault(true);
    connect(agree, &QPushButton::clicked, this, &QDialog::accept);
    // Pressing Escape or closing the window also rejects, the same as the refuse button.
    connect(refuse, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(agree);
    buttons->addWidget(refuse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    resize(420, 300);
}

} // namespace orlim
