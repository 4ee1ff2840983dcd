// The pieces every setup dialog is made of, checked on their own.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "engine/include/DuradMessages.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/qtwidgets/CPathDlg.h"
#include "plugins/common/setup/PreviewControl.h"
#include "plugins/common/setup/SetupTree.h"
#include "plugins/common/setup/ValueBar.h"
#include "tests/support/TempDir.h"

namespace orlim::testing {
namespace {

using plugin::BrowseNode;
using plugin::NodeKind;

TEST(ValueBar, ClampsEveryPositionAndLabelsIt)
{
    QWidget parent;
    // The fourth number of the range shows up as the page step. The label text comes from
    // wholeValueText, or from scaledValueText, which divides by 100.
    plugin::ValueBar pitch(&parent, 2061, 2062, {-100, 100, 1, 10}, plugin::wholeValueText(" cent"));
    plugin::ValueBar attenuation(&parent, 2063, 2064, {-4800, 4800, 1, 100}, plugin::scaledValueText(100, " dB"));
    // Both widgets carry their dialog resource numbers in a "resourceId" property.
    EXPECT_EQ(pitch.bar()->property("resourceId").toInt(), 2061);
    EXPECT_EQ(pitch.label()->property("resourceId").toInt(), 2062);
    EXPECT_EQ(pitch.bar()->pageStep(), 10);

    struct Case {
        int asked;
        int shown;
        const char* pitchText;
        const char* attenuationText;
    } cases[] = {
        {-12, -12, "-12 cent", "-0.12 dB"},
        {250, 100, "100 cent", "2.50 dB"},
        {-9999, -100, "-100 cent", "-48.00 dB"},
        {0, 0, "0 cent", "0.00 dB"},
    };
    // 250 is clamped to the pitch bar's maximum of 100 but fits the attenuation bar, which shows
    // it divided by 100 as "2.50 dB". -9999 ends at each bar's minimum: -100 cent, and -4800 shown
    // as "-48.00 dB".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        pitch.setValue(c.asked);
        EXPECT_EQ(pitch.value(), c.shown);
        EXPECT_EQ(pitch.label()->text(), c.pitchText);
        attenuation.setValue(c.asked);
        EXPECT_EQ(attenuation.label()->text(), c.attenuationText);
    }
    // A step past the end stays at the end, labelled.
    pitch.setValue(95);
    // A page step from 95 would reach 105. The slider stops at its maximum of 100, and the label
    // follows the value the bar actually holds.
    pitch.bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(pitch.value(), 100);
    EXPECT_EQ(pitch.label()->text(), "100 cent");
}

// The host window as the editor answers it: 0 starts playing, and it keeps what it got.
struct RecordingHost {
    // Every message the queue window received, in order of arrival.
    std::vector<std::uint32_t> messages;
    std::vector<std::uint8_t> lastRecord;
    WParam lastTrack = 0;
    std::intptr_t answer = 0;
    // The handler captures this, so a RecordingHost must stay where it was built; Fixture holds it
    // by value and is never copied.
    QueueWindow window{[this](std::uint32_t msg, WParam w, LParam l) -> std::intptr_t {
        messages.push_back(msg);
        if (msg == WM_MUS_PREVIEWSOURCE) {
            lastTrack = w;
            // For a preview message, l points at the record. Exactly four bytes are copied, the
            // length of every record these tests build.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(l);
            lastRecord.assign(bytes, bytes + 4);
        }
        // The test sets this answer: 0 lets playback start, and -1 is taken as a refusal.
        return answer;
    }};
};

struct Fixture {
    QWidget dialog;
    // Parented to dialog, so Qt deletes it with the dialog and no separate ownership is needed.
    QPushButton* button = new QPushButton(&dialog);
    RecordingHost host;
    int made = 0;
};

TEST(PreviewControl, PlaysTheFreshRecordAndStopsAgain)
{
    Fixture f;
    // The record factory runs when playback starts, not at construction. made counts its calls, so
    // the first click sends {4, 0, 1, 9}.
    plugin::PreviewControl preview(f.button, &f.host.window, 3, WM_MUS_PREVIEWSOURCE, "Please stop first.", "Test",
                                   [&f] {
                                       ++f.made;
                                       return std::vector<std::uint8_t>{4, 0, static_cast<std::uint8_t>(f.made), 9};
                                   });
    // The button stays disabled until the control is told that the selection can be auditioned.
    EXPECT_FALSE(f.button->isEnabled());
    EXPECT_EQ(f.button->text(), "Preview");
    preview.setAuditionable(true);
    ASSERT_TRUE(f.button->isEnabled());
    f.button->click();
    EXPECT_TRUE(preview.playing());
    EXPECT_EQ(f.button->text(), "Stop");
    EXPECT_EQ(f.host.lastTrack, 3u);
    EXPECT_EQ(f.host.lastRecord, (std::vector<std::uint8_t>{4, 0, 1, 9}));

    // A selection that cannot be auditioned keeps Stop available while playing.
    preview.setAuditionable(false);
    EXPECT_TRUE(f.button->isEnabled());
    MessageBoxRecorder boxes;
    // While playing, refuseWhilePlaying shows the given text and answers true, so a caller can
    // hold back a change of selection.
    EXPECT_TRUE(preview.refuseWhilePlaying());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please stop first."});

    f.button->click();
    EXPECT_FALSE(preview.playing());
    EXPECT_EQ(f.button->text(), "Preview");
    // Once playback stops, the earlier setAuditionable(false) takes effect and the button is
    // disabled.
    EXPECT_FALSE(f.button->isEnabled());
    EXPECT_FALSE(preview.refuseWhilePlaying());
    // The host saw exactly one start and then one stop.
    EXPECT_EQ(f.host.messages, (std::vector<std::uint32_t>{WM_MUS_PREVIEWSOURCE, WM_MUS_STOPPREVIEW}));
}

TEST(PreviewControl, NeverAuditionsWithoutATrackOrWhenTheHostRefuses)
{
    Fixture f;
    // Track -1: even when auditionable, the button stays disabled and toggle sends the host
    // nothing.
    plugin::PreviewControl noTrack(f.button, &f.host.window, -1, WM_MUS_PREVIEWSOURCE, "x", "Test",
                                   [] { return std::vector<std::uint8_t>(4); });
    noTrack.setAuditionable(true);
    EXPECT_FALSE(f.button->isEnabled());
    noTrack.toggle();
    EXPECT_TRUE(f.host.messages.empty());

    // A second button, so the refused control does not share state with noTrack's button.
    QPushButton other;
    // From here on every host call answers -1, so the click leaves the control not playing and the
    // label on "Preview".
    f.host.answer = -1;
    plugin::PreviewControl refused(&other, &f.host.window, 0, WM_MUS_PREVIEWSOURCE, "x", "Test",
                                   [] { return std::vector<std::uint8_t>(4); });
    refused.setAuditionable(true);
    other.click();
    EXPECT_FALSE(refused.playing());
    EXPECT_EQ(other.text(), "Preview");
}

TEST(SetupTree, ShowsNodesAndReadsThemBack)
{
    QTreeWidget tree;
    // The data values 7 and 12 are what nodeOf and findChild later read back from the tree items.
    BrowseNode preset{NodeKind::Preset, "000 Piano", 7, 0, {{NodeKind::Instrument, "Grand", 12, 0, {}}}};
    BrowseNode bank{NodeKind::Bank, "000 Bank", 0, 0, {preset}};
    plugin::addNodes(&tree, nullptr, {BrowseNode{NodeKind::File, "a.sf2", 0, 0, {bank}}});

    QTreeWidgetItem* file = tree.topLevelItem(0);
    QTreeWidgetItem* instrument = file->child(0)->child(0)->child(0);
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(plugin::nodeOf(instrument).kind, NodeKind::Instrument);
    EXPECT_EQ(plugin::nodeOf(instrument).data, 12);
    // Three steps up from the instrument (preset, bank, file) reach the top-level item, and one
    // step above a top-level item is nullptr.
    EXPECT_EQ(plugin::ancestorOf(instrument, 3), file);
    EXPECT_EQ(plugin::ancestorOf(file, 1), nullptr);
    // Asking for the node of no item yields an empty node rather than failing.
    EXPECT_EQ(plugin::nodeOf(nullptr).text, "");
    EXPECT_EQ(plugin::findChild(&tree, file->child(0), [](const BrowseNode& n) { return n.data == 7; }),
              file->child(0)->child(0));
    // The tree holds no node named b.sf2, so the search answers nullptr.
    EXPECT_EQ(plugin::findChild(&tree, nullptr, [](const BrowseNode& n) { return n.text == "b.sf2"; }), nullptr);
}

TEST(LibraryFolderPicker, ListsTheBankFilesOfTheChosenFolder)
{
    TempDir root;
    // The list shows names containing ".sf2" in any case, lower-cased and in order. Piano.SF2
    // appears as piano.sf2, and x.sf2.bak is kept because the test is containment. notes.txt and
    // the bare ".sf2" are left out.
    for (const char* name : {"Piano.SF2", "drums.sf2", ".sf2", "notes.txt", "x.sf2.bak"})
        writeFile(root.file(name), "x");
    CPathDlg picker("/", nullptr, {root.path()});
    picker.listFilesContaining(".sf2");
    ASSERT_NE(picker.files(), nullptr);
    EXPECT_EQ(picker.files()->property("resourceId").toInt(), 2010);
    // Selecting a folder in the tree is what fills the file list.
    picker.tree()->setCurrentItem(picker.tree()->topLevelItem(0)->child(0));
    QStringList names;
    for (int i = 0; i < picker.files()->count(); ++i)
        names << picker.files()->item(i)->text();
    EXPECT_EQ(names, (QStringList{"drums.sf2", "piano.sf2", "x.sf2.bak"}));
}

} // namespace
} // namespace orlim::testing
