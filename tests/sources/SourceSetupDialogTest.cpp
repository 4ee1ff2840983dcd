// Both setup dialogs as a user drives them, offscreen: the SoundFont dialog on the
// TimGM6mb bank, the Giga dialog on a bank the test writes. Picking an item, Preview
// through the host window, the commands refused while it plays, Reset, and OK.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/include/DuradMessages.h"
#include "platform/DynamicLibrary.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "plugin-api/PluginApi.h"
#include "plugins/common/setup/PreviewControl.h"
#include "plugins/giga/setup/CTivenorSetupDlg.h"
#include "plugins/soundfont/setup/CKestrowSetupDlg.h"
#include "tests/sources/SourceFormats.h"
#include "tests/support/SourceRequests.h"

namespace orlim::testing {
namespace {

// Drives the SoundFont and Giga setup dialogs offscreen through one typed suite; each case struct
// supplies its format's dialog type, preview button id, refusal text, Reset behaviour and the
// listed bank file name. Every test fills a TempDir through the case's writeLibrary, builds a
// SetupModel on that folder and gives the dialog the fixture's QueueWindow host. The host records
// each message it receives and copies the record sent with WM_MUS_PREVIEWSOURCE. Buttons are found
// by their resourceId property. Both cases skip when the TimGM6mb bank is absent, and the last
// typed test loads the format's library and calls its exported srcSetup entry point.
constexpr const char* kTimGm6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Links the system TimGM6mb bank into the folder rather than writing one; the model lists it
// lower-cased, which is why kBankFile differs in case from the link's name.
struct SoundFontDialogCase : SoundFontFormatCase {
    using Dialog = kestrow::CKestrowSetupDlg;
    // Exact message-box text each format raises when a command is refused during preview; the
    // tests compare it per case.
    static constexpr const char* kStopFirst = "Please stop preview playing first.";
    // resourceId of the Preview button, looked up with buttonWithId.
    static constexpr int kPreviewId = 2071;
    // Selects the branch of OpensOnTheStoredItemAndResetsAsTheFormatDoes: true expects Reset to
    // bring back pitch 0, cutoff 400 and the stored item.
    static constexpr bool kResetRestores = true;
    static constexpr const char* kBankFile = "timgm6mb.sf2";
    static void writeLibrary(const TempDir& dir)
    {
        std::filesystem::create_symlink(kTimGm6mb, dir.file("TimGM6mb.sf2"));
    }
};

// Writes its own bank in which Reset changes nothing, so kResetRestores is false.
struct GigaDialogCase : GigaFormatCase {
    using Dialog = tivenor::CTivenorSetupDlg;
    static constexpr const char* kStopFirst = "Please stop previewing first.";
    static constexpr int kPreviewId = 4002;
    static constexpr bool kResetRestores = false;
    static constexpr const char* kBankFile = "strings.gig";
    static void writeLibrary(const TempDir& dir)
    {
        // Entries are {bank, number, name}; the kit carries the drum-kit flag as its bank, so
        // Violins and Cellos are items 0 and 1 under "000 Bank", which pick and the stored entry
        // (0, 1) rely on.
        writeBank(dir.file("Strings.gig"), {{0, 0, "Violins"}, {0, 1, "Cellos"}, {kDrumKitFlag(), 0, "Kit"}});
    }
    static constexpr std::uint32_t kDrumKitFlag() { return tivenor::kDrumKitFlag; }
};

using DialogCases = ::testing::Types<SoundFontDialogCase, GigaDialogCase>;

// Name generator for TYPED_TEST_SUITE, so test names end in "SoundFont" or "Giga" instead of a
// type index.
struct DialogCaseName {
    template <typename T>
    static std::string GetName(int)
    {
        // Only two case types exist, so anything that is not the SoundFont case is named Giga.
        return std::is_same_v<T, SoundFontDialogCase> ? "SoundFont" : "Giga";
    }
};

// Searches every descendant button in findChildren order and returns the first whose resourceId
// property equals id, or nullptr when none does.
QPushButton* buttonWithId(QWidget* dialog, int id)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->property("resourceId").toInt() == id)
            return button;
    return nullptr;
}

template <typename Case>
class SourceSetupDialog : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp also skips the test body; the library is written only once the bank is
    // known to exist, because the SoundFont case links to it.
    void SetUp() override
    {
        if (!std::filesystem::exists(kTimGm6mb))
            GTEST_SKIP() << "the timgm6mb-soundfont package is not installed";
        Case::writeLibrary(dir);
    }

    using Model = plugin::SetupModel<typename Case::Setup>;

    Model model(int track, const SourceEntry* existing = nullptr) { return Model(dir.path() + "/", existing, track, 480); }

    // Picks item `item` of the first bank item of the bank file.
    static QTreeWidgetItem* pick(typename Case::Dialog& dialog, int item)
    {
        // Making the file item current first lets its banks be read; the file shows no children
        // until it is opened, so child(0) would not exist otherwise.
        QTreeWidget* tree = dialog.bankTree();
        QTreeWidgetItem* file = tree->topLevelItem(0);
        tree->setCurrentItem(file);
        QTreeWidgetItem* chosen = file->child(0)->child(item);
        tree->setCurrentItem(chosen);
        return chosen;
    }

    TempDir dir;
    // Message numbers in the order the host received them.
    std::vector<std::uint32_t> messages;
    // A copy of the last preview record, taken during the call so it can be compared after the
    // call has returned.
    std::vector<std::uint8_t> previewed;
    WParam previewTrack = 0;
    // Takes the record's length from its own header, recordLength, so exactly one record is
    // copied, and keeps the WParam as the previewed track.
    QueueWindow host{[this](std::uint32_t msg, WParam w, LParam l) -> std::intptr_t {
        messages.push_back(msg);
        if (msg == WM_MUS_PREVIEWSOURCE) {
            const auto* record = reinterpret_cast<const std::uint8_t*>(l);
            previewed.assign(record, record + recordLength(record));
            previewTrack = w;
        }
        return 0;
    }};
    // Collects the texts of the message boxes the dialogs raise, so refusals can be checked
    // without a user.
    MessageBoxRecorder boxes;
};

TYPED_TEST_SUITE(SourceSetupDialog, DialogCases, DialogCaseName);

TYPED_TEST(SourceSetupDialog, PreviewsThePickedItemAndRefusesEveryOtherCommandWhileItPlays)
{
    auto m = this->model(2);
    // The host is given to the dialog so Preview and Stop reach the QueueWindow callback above.
    typename TypeParam::Dialog dialog(m, &this->host, nullptr);
    dialog.show();
    QTreeWidget* tree = dialog.bankTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), TypeParam::kBankFile);
    // The suite treats resourceId 1 as OK and 2 as Cancel, as the srcSetup test's ok ? 1 : 2
    // shows.
    QPushButton* ok = buttonWithId(&dialog, 1);
    QPushButton* preview = buttonWithId(&dialog, TypeParam::kPreviewId);
    ASSERT_NE(preview, nullptr);
    // With no item picked, neither OK nor Preview can be pressed.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(preview->isEnabled());

    QTreeWidgetItem* chosen = this->pick(dialog, 0);
    EXPECT_EQ(chosen->parent()->text(0), "000 Bank");
    ASSERT_TRUE(ok->isEnabled());
    ASSERT_TRUE(preview->isEnabled());
    // Set before Preview so the check at offset 4 shows the previewed record carries the dialog's
    // current pitch, not the stored one.
    dialog.pitch().setValue(-12);
    preview->click();
    ASSERT_EQ(this->messages, std::vector<std::uint32_t>{WM_MUS_PREVIEWSOURCE});
    // The WParam is the model's track, 2 here.
    EXPECT_EQ(this->previewTrack, 2u);
    EXPECT_EQ(preview->text(), "Stop");
    EXPECT_EQ(entryFileName(this->previewed.data()), TypeParam::kLibrary);
    EXPECT_EQ(readField<std::int16_t>(this->previewed.data(), 4), -12);
    EXPECT_EQ(readField<std::uint32_t>(this->previewed.data(), SourceEntryOffset::start), 480u);
    // The record's length is the format's base plus the bank file name as listed, for example base
    // + 12 for "timgm6mb.sf2".
    EXPECT_EQ(recordLength(this->previewed.data()), TypeParam::kStoredLengthBase + std::string(TypeParam::kBankFile).size());
    // What is previewed plays.
    typename TypeParam::Module source(this->dir.path() + "/");
    // A module opened on the same folder must produce a sample from the previewed record, so the
    // preview is playable and not just well formed.
    SampleRequest request = noteRequest(6000);
    EXPECT_NE(source.getSample(asEntry(this->previewed), &request), nullptr) << source.lastError();

    // Each command, OK and Cancel included, raises exactly one stop-first box and leaves the
    // dialog open while preview plays.
    for (int id : {1, 2, 2026, 2011}) {
        SCOPED_TRACE(id);
        this->boxes.clear();
        buttonWithId(&dialog, id)->click();
        EXPECT_EQ(this->boxes.texts(), std::vector<std::string>{TypeParam::kStopFirst});
        EXPECT_TRUE(dialog.isVisible());
    }
    this->boxes.clear();
    dialog.showAbout();
    dialog.showHelp();
    EXPECT_EQ(this->boxes.texts(), (std::vector<std::string>{TypeParam::kStopFirst, TypeParam::kStopFirst}));
    // Still only the preview message: no refused command sent anything to the host.
    EXPECT_EQ(this->messages.size(), 1u);

    // Picking a bank item while it plays keeps Stop available.
    tree->setCurrentItem(chosen->parent());
    EXPECT_TRUE(preview->isEnabled());
    preview->click();
    // The second click sends WM_MUS_STOPPREVIEW, and the button returns to Preview, disabled
    // because the current item is a bank.
    EXPECT_EQ(this->messages.back(), WM_MUS_STOPPREVIEW);
    EXPECT_EQ(preview->text(), "Preview");
    EXPECT_FALSE(preview->isEnabled());

    tree->setCurrentItem(chosen);
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The pitch is still -12, so the record stored on OK matches the previewed one byte for byte.
    EXPECT_EQ(m.record(), this->previewed);
}

TYPED_TEST(SourceSetupDialog, NeverOffersPreviewWithoutATrack)
{
    // Track -1 gives the model no track, so the dialog is built but never shown here.
    auto m = this->model(-1);
    typename TypeParam::Dialog dialog(m, &this->host, nullptr);
    // A bank file shows it can open before its banks are read; opening reads them.
    QTreeWidgetItem* file = dialog.bankTree()->topLevelItem(0);
    EXPECT_EQ(file->childCount(), 0);
    file->setExpanded(true);
    EXPECT_GT(file->childCount(), 0);
    this->pick(dialog, 0);
    // OK is still offered: choosing an item does not need a track, only auditioning does.
    EXPECT_TRUE(buttonWithId(&dialog, 1)->isEnabled());
    EXPECT_FALSE(buttonWithId(&dialog, TypeParam::kPreviewId)->isEnabled());
}

TYPED_TEST(SourceSetupDialog, OkWithoutAnItemSaysSoAndStays)
{
    auto m = this->model(0);
    typename TypeParam::Dialog dialog(m, &this->host, nullptr);
    dialog.show();
    // A file item is current, so there is no valid instrument to store.
    dialog.bankTree()->setCurrentItem(dialog.bankTree()->topLevelItem(0));
    // accept() is called directly, bypassing OK's disabled state, to reach the model's own check.
    dialog.accept();
    EXPECT_EQ(this->boxes.texts(),
              std::vector<std::string>{"You haven't selected a valid instrument. Press Cancel to end the session."});
    EXPECT_TRUE(dialog.isVisible());
}

TYPED_TEST(SourceSetupDialog, OpensOnTheStoredItemAndResetsAsTheFormatDoes)
{
    // Bank 0, item 1: the dialog should open with an item whose text starts "001 " under "000
    // Bank".
    const auto stored = TypeParam::entry(TypeParam::kBankFile, 0, 1);
    auto m = this->model(0, asEntry(stored));
    typename TypeParam::Dialog dialog(m, &this->host, nullptr);
    QTreeWidgetItem* current = dialog.bankTree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0).left(4), "001 ");
    EXPECT_EQ(current->parent()->text(0), "000 Bank");
    EXPECT_TRUE(buttonWithId(&dialog, 1)->isEnabled());

    dialog.pitch().setValue(55);
    // A page step moves the cutoff by an amount the scroll bar decides, so the result is recorded
    // in moved rather than assumed.
    dialog.relativeCutoff().bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int moved = dialog.relativeCutoff().value();
    // Moving the selection off the stored item gives Reset a selection to restore.
    dialog.bankTree()->setCurrentItem(dialog.bankTree()->topLevelItem(0));
    dialog.reset();
    if (TypeParam::kResetRestores) {
        EXPECT_EQ(dialog.pitch().value(), 0);
        EXPECT_EQ(dialog.relativeCutoff().value(), 400);
        EXPECT_EQ(dialog.bankTree()->currentItem()->text(0).left(4), "001 ");
    } else {
        EXPECT_EQ(dialog.pitch().value(), 55);
        EXPECT_EQ(dialog.relativeCutoff().value(), moved);
        EXPECT_EQ(dialog.bankTree()->currentItem(), dialog.bankTree()->topLevelItem(0));
    }
}

// The library's srcSetup shows the dialog modally on its library folder and answers
// the record OK stored, or null on Cancel.
TYPED_TEST(SourceSetupDialog, SrcSetupAnswersTheRecordOfTheDialogsOk)
{
    // srcSetup finds its library folder in the format application's settings under Library/Path,
    // so this is written before the plugin is loaded.
    ASSERT_TRUE(SettingsProfile(TypeParam::kApplication).writeString("Library", "Path", this->dir.path()));
    const LibraryHandle library = loadPlugin(TypeParam::kLibrary);
    ASSERT_NE(library, nullptr);
    const auto setup = reinterpret_cast<SrcSetupFn>(resolveSymbol(library, kSrcSetup));
    ASSERT_NE(setup, nullptr);

    // The same library is driven twice, first accepting and then cancelling.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // A zero-delay timer fires inside the modal loop that setup starts, picks item 0 of the
        // first bank and presses OK or Cancel; an ASSERT here returns only from the lambda.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* tree = dialog->findChild<QTreeWidget*>();
            QTreeWidgetItem* file = tree->topLevelItem(0);
            tree->setCurrentItem(file);
            tree->setCurrentItem(file->child(0)->child(0));
            buttonWithId(dialog, ok ? 1 : 2)->click();
        });
        // No existing record, track -1 and position 96, so an accepted record must start at 96.
        const SourceEntry* answer = setup(&this->host, nullptr, -1, 96);
        if (!ok) {
            EXPECT_EQ(answer, nullptr);
            continue;
        }
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(entryFileName(answer), TypeParam::kLibrary);
        EXPECT_EQ(answer->start, 96u);
        EXPECT_EQ(recordLength(answer), TypeParam::kStoredLengthBase + std::string(TypeParam::kBankFile).size());
    }
    // Unloaded only after both rounds, since the answer is read while the library is loaded.
    freeLibrary(library);
}

TEST(KestrowSetupDialog, TheNameBoxTakesThePickedPresetAndCutoffModeIsStored)
{
    if (!std::filesystem::exists(kTimGm6mb))
        GTEST_SKIP() << "the timgm6mb-soundfont package is not installed";
    TempDir dir;
    std::filesystem::create_symlink(kTimGm6mb, dir.file("TimGM6mb.sf2"));
    // No host and track -1: this test never previews.
    kestrow::KestrowSetupModel m(dir.path() + "/", nullptr, -1, 0);
    kestrow::CKestrowSetupDlg dialog(m, nullptr, nullptr);
    QTreeWidgetItem* file = dialog.bankTree()->topLevelItem(0);
    dialog.bankTree()->setCurrentItem(file);
    QTreeWidgetItem* drums = nullptr;
    // The drum bank is found by its text rather than by index.
    for (int i = 0; i < file->childCount(); ++i)
        if (file->child(i)->text(0) == "128 Drum Bank")
            drums = file->child(i);
    ASSERT_NE(drums, nullptr);
    // The first kit of the drum bank; its children are the kit's instruments.
    QTreeWidgetItem* kit = drums->child(0);
    // An instrument of the kit: its preset is what is stored.
    ASSERT_GT(kit->childCount(), 0);
    // Picking an instrument fills the name box with its text and lists its samples.
    dialog.bankTree()->setCurrentItem(kit->child(0));
    EXPECT_EQ(dialog.nameBox()->text(), kit->child(0)->text(0));
    EXPECT_GT(dialog.sampleTree()->topLevelItemCount(), 0);
    // The padding must be trimmed: the stored display text is "My kit".
    dialog.nameBox()->setText("  My kit  ");
    dialog.modeButton(plugin::CutoffMode::Fixed)->setChecked(true);
    dialog.fixedCutoff().setValue(12345);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const auto& record = m.record();
    EXPECT_EQ(entryDisplayText(record.data()), "My kit");
    // Bank 128, and the preset is the leading number of the kit's text, not anything taken from
    // the instrument that was picked.
    EXPECT_EQ(readField<std::int16_t>(record.data(), kestrow::RecordOffset::bank), 128);
    EXPECT_EQ(readField<std::int16_t>(record.data(), kestrow::RecordOffset::preset),
              plugin::leadingNumber(kit->text(0).toStdString()));
    // Fixed mode stores the mode code and the fixed cutoff, 12345, as a uint16.
    EXPECT_EQ(readField<std::int16_t>(record.data(), kestrow::RecordOffset::cutoffMode), kestrow::kCutoffFixed);
    EXPECT_EQ(readField<std::uint16_t>(record.data(), kestrow::RecordOffset::fixedCutoff), 12345);
}

} // namespace
} // namespace orlim::testing
