/*
 * Edits a MIDI preset, one list line per slot, each slot holding a plug-in's setup record. The
 * dialog opens on the file last stored under "MIDISET"/"FILENAME"; a double-click sets a slot up
 * through a plug-in and Delete clears it, both marking changed_, and Open, Save, Save As and OK
 * check changed_ after saving to learn whether the write succeeded. Only a successful OK stores
 * the file name back.
 */
#include "editor/plugins/CMidiPresetDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include "editor/common/PlayerSettings.h"
#include "editor/plugins/PluginRegistry.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "plugin-api/Entries.h"

namespace orlim {
namespace {

QPushButton* button(const QString& text, int id, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setProperty("resourceId", id);
    // Not auto-default, so tabbing onto a button does not make Enter press it.
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace

CMidiPresetDlg::CMidiPresetDlg(Pickers pickers, QWidget* parent) : QDialog(parent), pickers_(std::move(pickers))
{
    setProperty("resourceId", 338);
    setWindowTitle("Set MIDI Proset");
    list_ = new QListWidget(this);
    list_->setProperty("resourceId", 1038);
    list_->setFont(QFont("Monospace"));
    fileLabel_ = new QLabel(this);
    fileLabel_->setProperty("resourceId", 1062);
    auto* open = button("Open", 1061, this);
    auto* saveButton = button("Save", 1063, this);
    auto* saveAsButton = button("Save As", 1064, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { editSlot(list_->currentRow()); });
    auto* clear = new QShortcut(QKeySequence::Delete, list_);
    connect(clear, &QShortcut::activated, this, [this] { clearSlot(list_->currentRow()); });
    connect(open, &QPushButton::clicked, this, &CMidiPresetDlg::openFile);
    connect(saveButton, &QPushButton::clicked, this, &CMidiPresetDlg::save);
    connect(saveAsButton, &QPushButton::clicked, this, &CMidiPresetDlg::saveAs);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMidiPresetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0, 5, 1);
    layout->addWidget(open, 0, 1);
    layout->addWidget(saveButton, 1, 1);
    layout->addWidget(saveAsButton, 2, 1);
    layout->setRowStretch(3, 1);
    layout->addWidget(buttons, 4, 1, Qt::AlignBottom);
    layout->addWidget(fileLabel_, 5, 0, 1, 2);
    resize(520, 420);

    setFileName(editorSettings().getString("MIDISET", "FILENAME"));
    if (!fileName_.empty())
        read(fileName_);
    showAllLines();
}

QString CMidiPresetDlg::lineOf(const MidiPreset& preset, int slot)
{
    // Slot 7 starts "007 "; a filled slot adds the plug-in file name and display text read from
    // its record.
    QString line = slot == kDrumSlot ? QString("Drum ") : QString::asprintf("%03d ", slot);
    const auto& record = preset.slot(slot);
    if (!record.empty())
        line += QString::fromStdString(std::string(entryFileName(record.data()))) + ": " +
                QString::fromStdString(std::string(entryDisplayText(record.data())));
    return line;
}

void CMidiPresetDlg::showLine(int slot)
{
    // Replaces just the one line and selects it, leaving the other rows as they are.
    delete list_->takeItem(slot);
    list_->insertItem(slot, lineOf(preset_, slot));
    list_->setCurrentRow(slot);
}

void CMidiPresetDlg::showAllLines()
{
    list_->clear();
    for (int slot = 0; slot < kPresetSlots; ++slot)
        list_->addItem(lineOf(preset_, slot));
}

void CMidiPresetDlg::setFileName(std::string name)
{
    fileName_ = std::move(name);
    fileLabel_->setText(QString::fromStdString(fileName_));
}

void CMidiPresetDlg::read(const std::string& name)
{
    // The same file the importer reads: a bare name lies in the installation folder.
    preset_.read(installedFilePath(name));
}

bool CMidiPresetDlg::write()
{
    // Only a successful write clears changed_, which is how callers of save() and askToSave()
    // learn the outcome.
    if (!preset_.write(installedFilePath(fileName_)))
        return false;
    changed_ = false;
    return true;
}

void CMidiPresetDlg::editSlot(int slot)
{
    if (slot < 0 || slot >= kPresetSlots)
        return;
    const std::vector<std::uint8_t> current = preset_.slot(slot);
    std::optional<std::vector<std::uint8_t>> record;
    // A filled slot may be set up again with its own plug-in, starting from its current record;
    // otherwise, or on No, a picked plug-in starts from nothing.
    if (!current.empty() &&
        messageBox(windowOf(this), "Do you want to use the current plug-in?", kOrlimCaption, MessageButtons::YesNo) ==
            MessageAnswer::Yes) {
        record = plugins::runPluginSetup(entryFileName(current.data()), plugins::PluginKind::Source, current.data(), -1,
                                         0, windowOf(this));
    } else {
        const auto plugin = pickers_.plugin ? pickers_.plugin(this) : std::nullopt;
        if (!plugin)
            return;
        record = plugins::runPluginSetup(*plugin, plugins::PluginKind::Source, nullptr, -1, 0, windowOf(this));
    }
    // A cancelled setup, or a record the preset refuses, leaves the slot, the line and changed_ as
    // they were.
    if (!record || !preset_.setSlot(slot, std::move(*record)))
        return;
    showLine(slot);
    changed_ = true;
}

void CMidiPresetDlg::clearSlot(int slot)
{
    // An empty slot is left alone, so Delete on it does not mark the preset changed.
    if (slot < 0 || slot >= kPresetSlots || preset_.slot(slot).empty())
        return;
    preset_.setSlot(slot, {});
    showLine(slot);
    changed_ = true;
}

MessageAnswer CMidiPresetDlg::askToSave()
{
    const std::string question = fileName_ + " has changed,save it now?";
    const MessageAnswer answer = messageBox(windowOf(this), question, kOrlimCaption, MessageButtons::YesNo);
    // Saving may still fail or be cancelled, so callers look at changed_ rather than the answer
    // alone.
    if (answer == MessageAnswer::Yes)
        save();
    return answer;
}

void CMidiPresetDlg::openFile()
{
    // Unsaved edits are dropped only when the user says so.
    if (changed_ && askToSave() == MessageAnswer::Yes && changed_)
        return;
    // Reached when nothing was changed, when the user declined to save, or when the save
    // succeeded.
    const auto path = pickers_.openFile ? pickers_.openFile(this) : std::nullopt;
    if (!path)
        return;
    setFileName(*path);
    // An empty picked name still replaces the old one and its label, but nothing is read.
    if (fileName_.empty())
        return;
    read(fileName_);
    showAllLines();
    changed_ = false;
}

bool CMidiPresetDlg::save()
{
    if (fileName_.empty())
        return saveAs();
    return write();
}

bool CMidiPresetDlg::saveAs()
{
    const auto path = pickers_.saveFile ? pickers_.saveFile(this) : std::nullopt;
    if (!path)
        return false;
    setFileName(*path);
    // A cancelled picker keeps the old name; an empty one is set but not written.
    return !fileName_.empty() && write();
}

void CMidiPresetDlg::accept()
{
    if (fileName_.empty()) {
        // With no file name this asks for one first, even when nothing changed; the dialog stays
        // open while changes remain unwritten.
        save();
        if (changed_)
            return;
    } else if (changed_) {
        askToSave();
        if (changed_)
            return;
    }
    editorSettings().writeString("MIDISET", "FILENAME", fileName_);
    QDialog::accept();
}

} // namespace orlim
