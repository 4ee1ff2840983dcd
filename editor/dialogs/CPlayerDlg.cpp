/*
 * Edits the player settings: two one-line rate lists, two check boxes and a temporary folder are
 * filled from the editor's profile when the dialog opens, and accept() writes all of them back and
 * folds the check boxes into the flags it returns. The folder changes only through the Browse
 * picker.
 */
#include "editor/dialogs/CPlayerDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QDialogButtonBox>

#include <array>

#include "editor/common/PlayerSettings.h"
#include "platform/Files.h"
#include "platform/qtwidgets/CPathDlg.h"

namespace orlim {
namespace {

// The only rates offered; a row index in either list is an index into this array.
constexpr std::array<int, 3> kRates = {11025, 22050, 44100};

// A list one line high: the line scrolled to its top is the choice.
QListWidget* rateList(int id, int storedRate, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setProperty("resourceId", id);
    for (const int rate : kRates)
        list->addItem(QString("%1 Hz").arg(rate));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // One row plus the frame: only the top row is visible.
    list->setFixedHeight(list->sizeHintForRow(0) + 2 * list->frameWidth());
    // A stored rate not in kRates selects row 0, 11025 Hz.
    int row = 0;
    for (std::size_t i = 0; i < kRates.size(); ++i)
        if (kRates[i] == storedRate)
            row = static_cast<int>(i);
    list->setCurrentRow(row);
    // Scrolling changes the visible row, so the top row index becomes the current row and thus the
    // chosen rate.
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list,
                     [list](int top) { list->setCurrentRow(top); });
    return list;
}

int chosenRate(const QListWidget* list)
{
    // No current row (-1) clamps to 0, so 11025 Hz.
    return kRates[static_cast<std::size_t>(std::clamp(list->currentRow(), 0, 2))];
}

} // namespace

CPlayerDlg::CPlayerDlg(std::uint8_t flags, QWidget* parent) : QDialog(parent), flags_(flags)
{
    setProperty("resourceId", 336);
    setWindowTitle("Set Player");
    const SettingsProfile& settings = editorSettings();
    playRates_ = rateList(1039, settings.getInt("PLAYER", "PLAYRATE", 22050), this);
    saveRates_ = rateList(1040, settings.getInt("PLAYER", "SAVERATE", 44100), this);
    stopOnError_ = new QCheckBox("Stop On Error", this);
    stopOnError_->setProperty("resourceId", 1032);
    stopOnError_->setChecked(settings.getInt("PLAYER", "STOPONERROR", 0) != 0);
    disableEffects_ = new QCheckBox("Disable Effects", this);
    disableEffects_->setProperty("resourceId", 1035);
    disableEffects_->setChecked(settings.getInt("PLAYER", "DISABLEEFFECT", 0) != 0);

    tempPath_ = settings.getString("Player", "TempPath");
    // An unset folder becomes the system temporary folder and is stored at once, before OK or
    // Cancel.
    if (tempPath_.empty()) {
        tempPath_ = temporaryFolder();
        settings.writeString("Player", "TempPath", tempPath_);
    }
    pathEdit_ = new QLineEdit(QString::fromStdString(tempPath_), this);
    pathEdit_->setProperty("resourceId", 1067);
    auto* browse = new QPushButton("Browse", this);
    browse->setProperty("resourceId", 1068);
    connect(browse, &QPushButton::clicked, this, &CPlayerDlg::browse);

    auto* path = new QHBoxLayout;
    path->addWidget(pathEdit_, 1);
    path->addWidget(browse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPlayerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow("Play Rate (for playback) :", playRates_);
    layout->addRow("Play Rate (for saving wave file):", saveRates_);
    layout->addRow(stopOnError_);
    layout->addRow(disableEffects_);
    layout->addRow("Temporary path:", path);
    layout->addRow(buttons);
}

void CPlayerDlg::browse()
{
    // Opens the picker on the current folder; a cancelled picker changes nothing.
    CPathDlg picker(QString::fromStdString(tempPath_), this);
    if (picker.exec() == QDialog::Accepted)
        takePickedFolder(picker.path());
}

// Only a picked folder counts: what is typed into the path box is not taken.
void CPlayerDlg::takePickedFolder(const QString& picked)
{
    // Relative paths are ignored, keeping the previous folder.
    if (!picked.startsWith('/'))
        return;
    tempPath_ = picked.toStdString();
    pathEdit_->setText(picked);
}

void CPlayerDlg::accept()
{
    const SettingsProfile& settings = editorSettings();
    settings.writeInt("PLAYER", "PLAYRATE", chosenRate(playRates_));
    settings.writeInt("PLAYER", "SAVERATE", chosenRate(saveRates_));
    // Sets or clears one flag bit and stores 1 or 0 under its entry; other bits of flags_ are
    // kept, so flags 0x03 with Stop On Error unchecked become 0x02.
    const auto setFlag = [this, &settings](bool on, std::uint8_t bit, const char* entry) {
        flags_ = static_cast<std::uint8_t>(on ? flags_ | bit : flags_ & ~bit);
        settings.writeInt("PLAYER", entry, on ? 1 : 0);
    };
    setFlag(stopOnError_->isChecked(), 1, "STOPONERROR");
    setFlag(disableEffects_->isChecked(), 2, "DISABLEEFFECT");
    // Stores the folder last taken from the picker, or the one read at opening.
    settings.writeString("Player", "TempPath", tempPath_);
    QDialog::accept();
}

} // namespace orlim
