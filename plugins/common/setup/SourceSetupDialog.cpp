/*
 * Runs the shared source-plug-in setup dialog over a SetupSession. The bank tree lists the
 * library's files, reading a file's banks only when it is first selected or expanded. Each
 * selection change refills the sample tree and the enabled state of OK and Preview. choice() and
 * values() read the current selection and fields; Preview and OK both turn them into a record
 * through the session. Every command first asks the PreviewControl whether auditioning blocks it,
 * and fillFromRecord must be called to show the stored record.
 */
#include "plugins/common/setup/SourceSetupDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unistd.h>

#include "engine/include/DuradMessages.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/Shell.h"
#include "plugins/common/LibraryFolder.h"
#include "plugins/common/setup/LibraryPathPicker.h"
#include "plugins/common/setup/PreviewControl.h"
#include "plugins/common/setup/SetupTree.h"

namespace orlim::plugin {
namespace {

constexpr const char* kNoInstrumentText =
    "You haven't selected a valid instrument. Press Cancel to end the session.";

QPushButton* button(const QString& text, int id, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setProperty("resourceId", id);
    // Without auto-default, Enter activates only the button marked default, which is OK.
    pushButton->setAutoDefault(false);
    return pushButton;
}

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// Makes `folder` the current folder, so that file dialogs start there; nothing of
// ours reads files relative to it.
void enterFolder(const std::string& folder)
{
    // A folder that cannot be entered leaves the current one.
    (void)!chdir(folder.c_str());
}

} // namespace

SourceSetupDialog::SourceSetupDialog(SetupSession& session, SetupDialogTexts texts, WindowHandle host,
                                     QWidget* parent)
    : QDialog(parent), session_(session), texts_(std::move(texts))
{
    setProperty("resourceId", 2000);
    setWindowTitle(texts_.caption);

    auto* path = button("Path:", 2011, this);
    folder_ = label(QString(), this);
    folder_->setProperty("resourceId", 2006);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path);
    pathRow->addWidget(folder_, 1);
    head_ = new QVBoxLayout;
    head_->addLayout(pathRow);

    bankTree_ = new QTreeWidget(this);
    bankTree_->setProperty("resourceId", 2028);
    bankTree_->setHeaderHidden(true);
    sampleTree_ = new QTreeWidget(this);
    sampleTree_->setProperty("resourceId", 2035);
    sampleTree_->setHeaderHidden(true);
    sampleTree_->setRootIsDecorated(false);

    pitch_ = new ValueBar(this, 2061, 2062, texts_.pitchRange, wholeValueText(" cent"));
    // The divisor 100 shows attenuation stored in mB as dB, and the relative cutoff in 1/100
    // octave as octaves.
    attenuation_ = new ValueBar(this, 2063, 2064, texts_.attenuationRange, scaledValueText(100, " dB"));
    cutoff_ = new ValueBar(this, 2056, 2059, texts_.cutoffRange, scaledValueText(100, " oct"));

    auto* balance = new QGroupBox("Balance:", this);
    auto* balanceLayout = new QVBoxLayout(balance);
    balanceLayout->addLayout(fieldRow(texts_.pitchLabel, *pitch_));
    balanceLayout->addLayout(fieldRow(texts_.attenuationLabel, *attenuation_));
    auto* lowpass = new QGroupBox("Lowpass Filter:", this);
    filter_ = new QVBoxLayout(lowpass);
    filter_->addLayout(fieldRow(texts_.cutoffLabel, *cutoff_));

    auto* left = new QVBoxLayout;
    if (!texts_.treeLabel.isEmpty())
        left->addWidget(label(texts_.treeLabel, this));
    left->addWidget(bankTree_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(label("Sample:", this));
    right->addWidget(sampleTree_, 1);
    right->addWidget(balance);
    right->addWidget(lowpass);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);

    auto* status = label(QString(), this);
    status->setProperty("resourceId", 2029);

    ok_ = button("OK", 1, this);
    ok_->setDefault(true);
    auto* cancel = button("Cancel", 2, this);
    auto* resetButton = button("Reset", 2026, this);
    auto* about = button("About", texts_.aboutId, this);
    auto* help = button("Help", texts_.helpId, this);
    previewButton_ = button("Preview", texts_.previewId, this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {ok_, cancel, resetButton, about, help, previewButton_})
        buttons->addWidget(each);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head_);
    layout->addLayout(middle, 1);
    layout->addWidget(status);
    layout->addLayout(buttons);
    resize(texts_.width, texts_.height);

    // Preview builds its record with the same recordFor call that accept uses through the session,
    // so what plays is what OK would store.
    preview_ = new PreviewControl(previewButton_, host, session_.track(), WM_MUS_PREVIEWSOURCE,
                                  texts_.stopFirstText, texts_.messageCaption,
                                  [this] { return session_.recordFor(choice(), values()); });

    connect(ok_, &QPushButton::clicked, this, &SourceSetupDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SourceSetupDialog::reject);
    connect(resetButton, &QPushButton::clicked, this, &SourceSetupDialog::reset);
    connect(path, &QPushButton::clicked, this, &SourceSetupDialog::changeLibraryFolder);
    connect(about, &QPushButton::clicked, this, &SourceSetupDialog::showAbout);
    connect(help, &QPushButton::clicked, this, &SourceSetupDialog::showHelp);
    connect(bankTree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { selectionChanged(item); });
    // Only top-level items are bank files, whose banks are read lazily on first expansion.
    connect(bankTree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!item->parent())
            expandFile(item);
    });
}

SourceSetupDialog::~SourceSetupDialog() = default;

void SourceSetupDialog::fillFromRecord()
{
    // The current folder is set before listing so that file dialogs start in the library.
    enterFolder(session_.libraryFolder());
    folder_->setText(QString::fromStdString(session_.libraryFolder()));
    listBankFiles(true);
    // showFields comes after listing, so the fields show the stored values even after listing has
    // selected and reported items.
    showFields(session_.storedValues());
}

void SourceSetupDialog::listBankFiles(bool selectStored)
{
    // Both trees are emptied, so the current item becomes null until something is selected again.
    bankTree_->clear();
    sampleTree_->clear();
    const std::string stored = session_.storedFile();
    for (const std::string& name : session_.bankFiles()) {
        BrowseNode file{NodeKind::File, name, 0, 0, {}};
        addNodes(bankTree_, nullptr, {file});
        QTreeWidgetItem* fileItem = bankTree_->topLevelItem(bankTree_->topLevelItemCount() - 1);
        // Its banks are read when it is first selected or opened.
        fileItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // Only the stored file, and only when selectStored is set, is expanded and selected. Every
        // other file stays unread.
        if (!selectStored || name != stored)
            continue;
        expandFile(fileItem);
        bankTree_->setCurrentItem(fileItem);
        fileItem->setExpanded(true);
        // storedSelection receives the banks with one level of children taken from the tree;
        // deeper items are not included.
        std::vector<BrowseNode> banks;
        for (int b = 0; b < fileItem->childCount(); ++b)
            banks.push_back(nodeOf(fileItem->child(b)));
        for (int b = 0; b < fileItem->childCount(); ++b)
            for (int i = 0; i < fileItem->child(b)->childCount(); ++i)
                banks[static_cast<std::size_t>(b)].children.push_back(nodeOf(fileItem->child(b)->child(i)));
        const auto [bank, item] = session_.storedSelection(banks);
        // A negative bank index leaves the file itself selected, and a negative item index below
        // leaves the bank selected.
        if (bank < 0)
            continue;
        QTreeWidgetItem* bankItem = fileItem->child(bank);
        bankItem->setExpanded(true);
        bankTree_->setCurrentItem(bankItem);
        if (item < 0)
            continue;
        QTreeWidgetItem* chosen = bankItem->child(item);
        chosen->setExpanded(true);
        bankTree_->setCurrentItem(chosen);
    }
    // Called once more after listing so that an empty or unselected tree also disables OK and
    // Preview and clears the sample tree.
    selectionChanged(bankTree_->currentItem());
}

void SourceSetupDialog::expandFile(QTreeWidgetItem* file)
{
    // A file with children has already been read. A file that yielded no banks has no children, so
    // it is read again on each call.
    if (file->childCount() > 0)
        return;
    addNodes(bankTree_, file, session_.bankNodes(file->text(0).toStdString()));
    // Once read, the arrow disappears if the file turned out to hold nothing.
    file->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

SetupChoice SourceSetupDialog::choice() const
{
    SetupChoice chosen;
    QTreeWidgetItem* item = bankTree_->currentItem();
    chosen.item = nodeOf(item);
    // The preset-level item is the selection, or its parent for a preset's instrument.
    QTreeWidgetItem* preset = chosen.item.kind == NodeKind::Instrument ? ancestorOf(item, 1) : item;
    chosen.preset = nodeOf(preset);
    chosen.bank = nodeOf(ancestorOf(preset, 1));
    QTreeWidgetItem* file = item;
    // The file is the top-level ancestor, whatever depth the selection has.
    while (file && file->parent())
        file = file->parent();
    chosen.file = nodeOf(file).text;
    return chosen;
}

SetupValues SourceSetupDialog::values() const
{
    SetupValues current;
    current.pitch = pitch_->value();
    current.attenuation = attenuation_->value();
    current.relativeCutoff = cutoff_->value();
    // The format's own fields are read for the current choice, after the three shared bars.
    readOwnFields(current, choice());
    return current;
}

void SourceSetupDialog::showFields(const SetupValues& values)
{
    pitch_->setValue(values.pitch);
    attenuation_->setValue(values.attenuation);
    cutoff_->setValue(values.relativeCutoff);
    showOwnFields(values);
}

void SourceSetupDialog::selectionChanged(QTreeWidgetItem* item)
{
    const BrowseNode node = nodeOf(item);
    // Selecting a file reads its banks, as expanding it does.
    if (item && node.kind == NodeKind::File)
        expandFile(item);
    sampleTree_->clear();
    // Sample lines are listed, and itemSelected is called, only for kinds the format's OK accepts.
    // Any other selection leaves the sample tree empty and OK disabled.
    const bool choosable = item && session_.choosable(node.kind);
    if (choosable) {
        for (const std::string& line : session_.sampleLines(choice()))
            sampleTree_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(line)}));
        itemSelected(node);
    }
    ok_->setEnabled(choosable);
    preview_->setAuditionable(item && session_.auditionable(node.kind));
}

void SourceSetupDialog::accept()
{
    if (preview_->refuseWhilePlaying())
        return;
    const SetupChoice chosen = choice();
    // An empty or non-choosable selection shows the message and keeps the dialog open.
    if (!bankTree_->currentItem() || !session_.choosable(chosen.item.kind)) {
        messageBox(windowOf(this), kNoInstrumentText, texts_.messageCaption.toStdString(), MessageButtons::Ok);
        return;
    }
    // The session stores the new record before the dialog closes as accepted.
    session_.accept(chosen, values());
    QDialog::accept();
}

void SourceSetupDialog::reject()
{
    if (preview_->refuseWhilePlaying())
        return;
    QDialog::reject();
}

void SourceSetupDialog::reset()
{
    // For a format whose policy is not to restore, Reset does nothing.
    if (preview_->refuseWhilePlaying() || !session_.resetRestores())
        return;
    listBankFiles(true);
    showFields(session_.storedValues());
}

void SourceSetupDialog::changeLibraryFolder()
{
    if (preview_->refuseWhilePlaying())
        return;
    const auto chosen = pickLibraryFolder(this, session_.libraryFolder(), texts_.extension,
                                          texts_.changeFolderText.toStdString());
    if (!chosen)
        return;
    // The new folder is stored in the setting, then in the session, then sent to the listener,
    // before the tree is relisted from it.
    storeLibraryFolder(texts_.application.toStdString(), *chosen);
    session_.setLibraryFolder(*chosen);
    if (libraryFolderChanged_)
        libraryFolderChanged_(*chosen);
    enterFolder(*chosen);
    folder_->setText(QString::fromStdString(*chosen));
    // The format's pathReselects policy decides whether the record's stored item is selected again
    // in the new folder.
    listBankFiles(session_.pathReselects());
}

void SourceSetupDialog::showAbout()
{
    if (preview_->refuseWhilePlaying())
        return;
    messageBox(windowOf(this), texts_.aboutText.toStdString(), texts_.aboutCaption.toStdString(), MessageButtons::Ok);
}

void SourceSetupDialog::showHelp()
{
    if (preview_->refuseWhilePlaying())
        return;
    openDocument(installedFilePath(texts_.helpFile.toStdString()));
}

} // namespace orlim::plugin
