/*
 * Builds the two plug-in dialogs on top of the registry calls. The register dialog shows one list
 * whose lines depend on the current tab. Each tab change refills the list from pluginLines for
 * that kind, and each refill or row change decides again whether Help and About may be used. Add
 * and Remove go through registerPlugin and unregisterPlugin and then refill, so the list shows the
 * settings as they stand after the change. The picker dialog fills its list once for a fixed kind
 * and, on OK, turns the current line into a lower-case library name.
 */
#include "editor/plugins/CRegisterPluginDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "platform/qt/QtWindow.h"

namespace orlim {

using plugins::PluginKind;

namespace {

// Both dialogs share this. The list is emptied first, so refilling after a tab change or an Add
// does not append the lines twice, and the lines come last-registered first, as pluginLines builds
// them.
void fillList(QListWidget* list, PluginKind kind)
{
    list->clear();
    for (const std::string& line : plugins::pluginLines(kind))
        list->addItem(QString::fromStdString(line));
}

} // namespace

CRegisterPluginDlg::CRegisterPluginDlg(FilePicker pickFile, QWidget* parent)
    : QDialog(parent), pickFile_(std::move(pickFile))
{
    setProperty("resourceId", 212);
    setWindowTitle("Register Plug-in");
    tabs_ = new QTabBar(this);
    tabs_->setProperty("resourceId", 1010);
    tabs_->addTab("Source");
    tabs_->addTab("Effect");
    list_ = new QListWidget(this);
    list_->setProperty("resourceId", 1012);
    help_ = new QPushButton("Help", this);
    help_->setProperty("resourceId", 1054);
    about_ = new QPushButton("About", this);
    about_->setProperty("resourceId", 1055);
    auto* close = new QPushButton("Close", this);
    close->setProperty("resourceId", 1);
    auto* addButton = new QPushButton("Add", this);
    addButton->setProperty("resourceId", 1002);
    auto* removeButton = new QPushButton("Remove", this);
    removeButton->setProperty("resourceId", 1014);

    // Tab 0 stands for Source and tab 1 for Effect (see kind), and switching tabs reloads the list
    // for the new kind.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { fill(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(addButton, &QPushButton::clicked, this, &CRegisterPluginDlg::add);
    connect(removeButton, &QPushButton::clicked, this, &CRegisterPluginDlg::remove);
    // About goes by the line's text before ':', in the case shown, while Help uses the lower-cased
    // name up to '.dll'. Both load the library anew for the current tab's kind.
    connect(about_, &QPushButton::clicked, this, [this] {
        plugins::showPluginAbout(plugins::aboutLibraryOfLine(selectedLine().toStdString()), kind(), windowOf(window()));
    });
    connect(help_, &QPushButton::clicked, this, [this] {
        plugins::showPluginHelp(plugins::helpLibraryOfLine(selectedLine().toStdString()), kind());
    });

    auto* page = new QVBoxLayout;
    page->addWidget(tabs_);
    page->addWidget(list_, 1);
    auto* pageButtons = new QHBoxLayout;
    pageButtons->addWidget(help_);
    pageButtons->addWidget(about_);
    pageButtons->addStretch();
    page->addLayout(pageButtons);
    auto* side = new QVBoxLayout;
    side->addWidget(close);
    side->addWidget(addButton);
    side->addWidget(removeButton);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(page, 1);
    layout->addLayout(side);
    resize(460, 300);
    // The first fill runs only after the buttons exist, because updateButtons touches help_ and
    // about_.
    fill();
}

PluginKind CRegisterPluginDlg::kind() const
{
    // Any index other than 1, including -1 for a bar with no current tab, counts as Source.
    return tabs_->currentIndex() == 1 ? PluginKind::Effect : PluginKind::Source;
}

QString CRegisterPluginDlg::selectedLine() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->text() : QString();
}

void CRegisterPluginDlg::fill()
{
    fillList(list_, kind());
    updateButtons();
}

void CRegisterPluginDlg::updateButtons()
{
    // Help and About are on only for a current line whose library probed, that is, not
    // 'name:Error'. A row change to no line turns both off.
    const bool usable = list_->currentItem() && plugins::lineProbes(selectedLine().toStdString());
    help_->setEnabled(usable);
    about_->setEnabled(usable);
}

void CRegisterPluginDlg::add()
{
    // With no picker set, Add does nothing, just as on Cancel.
    const auto path = pickFile_ ? pickFile_(this) : std::nullopt;
    if (!path)
        return;
    // Asked only when a file of that name already sits in the user's plug-in folder and the picked
    // library must be copied there.
    const auto confirmReplace = [this](const std::string& name) {
        return messageBox(windowOf(window()), name + " is installed already. Replace it?", kOrlimCaption,
                          MessageButtons::YesNo) == MessageAnswer::Yes;
    };
    // On failure registerPlugin has already shown its own message, and the list is left as it is.
    if (plugins::registerPlugin(*path, kind(), windowOf(window()), confirmReplace))
        fill();
}

void CRegisterPluginDlg::remove()
{
    if (!list_->currentItem())
        return;
    // Only the settings entry is removed, and the list is refilled even when no entry matched.
    plugins::unregisterPlugin(plugins::libraryOfLine(selectedLine().toStdString()), kind());
    fill();
}

CGetPluginDlg::CGetPluginDlg(PluginKind kind, QWidget* parent) : QDialog(parent)
{
    setProperty("resourceId", 213);
    setWindowTitle("Get Plug-in");
    list_ = new QListWidget(this);
    list_->setProperty("resourceId", 1016);
    fillList(list_, kind);
    // The first line is current from the start, so OK on a non-empty list picks it.
    list_->setCurrentRow(0);
    // A double click works like OK.
    connect(list_, &QListWidget::itemDoubleClicked, this, &CGetPluginDlg::accept);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGetPluginDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
}

// OK without a line ends as Cancel.
void CGetPluginDlg::accept()
{
    const QListWidgetItem* item = list_->currentItem();
    if (!item) {
        reject();
        return;
    }
    // Lower-cased and cut at the first '.dll:'. For example, 'Piano.DLL:Grand' becomes
    // 'piano.dll:grand', where '.dll:' is found at 5, so the result is 'piano.dll'.
    chosen_ = plugins::libraryOfLine(item->text().toStdString());
    QDialog::accept();
}

} // namespace orlim
