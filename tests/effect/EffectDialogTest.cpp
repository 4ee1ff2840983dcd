// effect.dll's setup dialog, offscreen: the record its model makes, re-editing,
// ranges, auditioning through the host window, and effSetup through the library with
// a broken presets file.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include "engine/include/DuradMessages.h"
#include "platform/DynamicLibrary.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "plugin-api/PluginApi.h"
#include "plugin-api/Record.h"
#include "plugins/common/setup/PreviewControl.h"
#include "plugins/common/setup/ValueBar.h"
#include "plugins/effect/setup/CEffectDlg.h"
#include "tests/support/TempDir.h"

namespace orlim::effect {
namespace {

// Searches the built-in presets by name and throws if none matches.
const Preset& presetNamed(const std::string& name)
{
    for (const Preset& p : builtInPresets())
        if (p.name == name)
            return p;
    throw std::runtime_error("no preset " + name);
}

TEST(EffectDialog, ChoosingAPresetMakesItsRecordNamedAfterIt)
{
    // With no host window, track -1 and no current record, the dialog starts on "Plain". The 480
    // shows up as makeRecord's third argument in the expected record.
    CEffectDlg dialog(nullptr, nullptr, -1, {}, 480, builtInPresets());
    EXPECT_EQ(dialog.presetBox()->currentText(), "Plain");
    const Preset& hall = presetNamed("Echo Hall");
    dialog.presetBox()->setCurrentText("Echo Hall");
    // setCurrentText does not emit activated, so the test emits it to run the dialog's preset
    // handler.
    emit dialog.presetBox()->activated(dialog.presetBox()->currentIndex());
    EXPECT_EQ(dialog.settings(), hall.settings);
    EXPECT_TRUE(dialog.echoGroup()->isChecked());
    EXPECT_TRUE(dialog.reverbGroup()->isChecked());
    const std::vector<std::uint8_t> record = dialog.record();
    EXPECT_EQ(record, makeRecord(hall.settings, "Echo Hall", 480, 0));
    EXPECT_EQ(settingsOf(record.data()), hall.settings);

    // Moving any field off the preset clears the combo box and names the record "Custom". Setting
    // the value back selects "Echo Hall" again, so the dialog matches its settings against the
    // presets on every change.
    dialog.field("echoTime")->setValue(hall.settings.echoTime + 5);
    EXPECT_EQ(dialog.presetBox()->currentIndex(), -1);
    EXPECT_EQ(nameField(dialog.record().data(), EffectEntryOffset::displayText), "Custom");
    dialog.field("echoTime")->setValue(hall.settings.echoTime);
    EXPECT_EQ(dialog.presetBox()->currentText(), "Echo Hall");
}

TEST(EffectDialog, EveryControlWritesItsField)
{
    CEffectDlg dialog(nullptr, nullptr, -1, {}, 0, builtInPresets());
    // Checking a group sets its bit in switches.
    dialog.group(BuiltInEffect::kSwitchVibrato)->setChecked(true);
    dialog.group(BuiltInEffect::kSwitchSmoothing)->setChecked(true);
    dialog.harmonicSlider(3)->setValue(-250);
    dialog.harmonicSlider(10)->setValue(70);
    const struct {
        const char* field;
        int value;
    } values[] = {{"level", -45},         {"vibratoDelay", 1200}, {"vibratoRate", 6100}, {"vibratoDepth", 35},
                  {"tremoloDelay", 300},  {"tremoloRate", 2500},  {"tremoloDepth", 15},  {"blendIn", 40},
                  {"width", 250},         {"echoTime", 410},      {"echoFeedback", 520}, {"echoMix", 630},
                  {"reverbRoom", 740},    {"reverbDamping", 850}, {"reverbMix", 960}};
    for (const auto& v : values)
        dialog.field(v.field)->setValue(v.value);
    const EffectSettings s = settingsOf(dialog.record().data());
    EXPECT_EQ(s.switches, BuiltInEffect::kSwitchVibrato | BuiltInEffect::kSwitchSmoothing);
    EXPECT_EQ(s.harmonicGains[3], -250);
    EXPECT_EQ(s.harmonicGains[10], 70);
    EXPECT_EQ(s.levelOffset, -45);
    EXPECT_EQ(s.vibratoDelay, 1200);
    EXPECT_EQ(s.vibratoRate, 6100);
    EXPECT_EQ(s.vibratoDepth, 35);
    EXPECT_EQ(s.tremoloDelay, 300);
    EXPECT_EQ(s.tremoloRate, 2500);
    EXPECT_EQ(s.tremoloDepth, 15);
    EXPECT_EQ(s.smoothingBlendIn, 40);
    EXPECT_EQ(s.smoothingWidth, 250);
    // The echo and reverb fields were written, but their groups were never checked, so no effect
    // bit is set.
    EXPECT_EQ(s.effects, 0) << "echo and reverb stay off until switched on";
    EXPECT_EQ(s.echoTime, 410);
    EXPECT_EQ(s.echoFeedback, 520);
    EXPECT_EQ(s.echoMix, 630);
    EXPECT_EQ(s.reverbRoom, 740);
    EXPECT_EQ(s.reverbDamping, 850);
    EXPECT_EQ(s.reverbMix, 960);
}

TEST(EffectDialog, ReEditingShowsTheRecordAndKeepsItsRange)
{
    EffectSettings s = presetNamed("Mellow").settings;
    // Reverb is switched on with a room of 420, so the record matches no preset and is named
    // "Custom".
    s.effects = kEffectReverb;
    s.reverbRoom = 420;
    const std::vector<std::uint8_t> current = makeRecord(s, "Custom", 96, 384);
    // The record carries 96 and 384, while the dialog is given 9999. The record's own values must
    // win.
    CEffectDlg dialog(nullptr, nullptr, 0, current, 9999, builtInPresets());
    EXPECT_EQ(dialog.settings(), s);
    EXPECT_EQ(dialog.harmonicSlider(5)->value(), -100);
    // Re-editing without changes gives back the same record byte for byte.
    EXPECT_EQ(dialog.record(), current);
}

TEST(EffectDialog, NoFieldLeavesItsRange)
{
    EffectSettings wild;
    wild.levelOffset = 32767;
    wild.vibratoDepth = -5;
    wild.harmonicGains.fill(-32768);
    wild.echoFeedback = 60000;
    wild.echoTime = 0;
    CEffectDlg dialog(nullptr, nullptr, -1, {}, 0, builtInPresets());
    // Every out-of-range value is brought into range on setSettings; clamped() defines the
    // expected result.
    dialog.setSettings(wild);
    EXPECT_EQ(dialog.settings(), wild.clamped());
    // Dragging a bar to its end gives exactly the maximum in Ranges, so the bar limits match the
    // field ranges.
    dialog.field("echoFeedback")->bar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(dialog.settings().echoFeedback, Ranges::echoFeedback.max);
    dialog.harmonicSlider(0)->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(dialog.settings().harmonicGains[0], Ranges::harmonicGain.max);
}

// The editor's side of an audition: it remembers the dialog's window, starts playing
// on the preview message and keeps the record it got.
struct Host {
    // Receives the messages the dialog sends to its host.
    QueueWindow window;
    WindowHandle auditionWindow = nullptr;
    std::vector<std::uint8_t> previewed;
    // -2 marks "no preview yet", apart from -1, which means no track.
    int previewTrack = -2;
    int stops = 0;

    Host()
    {
        window.setHandler([this](std::uint32_t msg, WParam wParam, LParam lParam) -> std::intptr_t {
            // lParam carries the dialog's window handle; after the dialog closes it is null, as
            // the end of the next test expects.
            if (msg == WM_MUS_PREVIEWWND)
                auditionWindow = reinterpret_cast<WindowHandle>(lParam);
            if (msg == WM_MUS_PREVIEWEFFECT) {
                const auto* r = reinterpret_cast<const std::uint8_t*>(lParam);
                // Copies recordLength(r) bytes from the record in lParam; wParam carries the
                // track.
                previewed.assign(r, r + recordLength(r));
                previewTrack = static_cast<int>(wParam);
            }
            if (msg == WM_MUS_STOPPREVIEW)
                ++stops;
            return 0;
        });
    }
};

TEST(EffectDialog, PreviewAuditionsTheRecordAndOkWaitsForItsEnd)
{
    Host host;
    MessageBoxRecorder boxes;
    {
        // Track 2 with 64 passed in; building the dialog must already have named its window to the
        // host.
        CEffectDlg dialog(nullptr, &host.window, 2, {}, 64, builtInPresets());
        ASSERT_NE(host.auditionWindow, nullptr);
        dialog.presetBox()->setCurrentText("Hall");
        emit dialog.presetBox()->activated(dialog.presetBox()->currentIndex());
        dialog.show();
        // The preview sends the record and track to the host, and the button turns into Stop.
        dialog.preview()->button()->click();
        EXPECT_EQ(host.previewTrack, 2);
        EXPECT_EQ(host.previewed, makeRecord(presetNamed("Hall").settings, "Hall", 64, 256))
            << "a new record previews 256 ticks";
        EXPECT_EQ(dialog.preview()->button()->text(), "Stop");

        // OK during a preview shows one box and leaves the dialog open.
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please stop previewing first."});

        // The end of the audition reaches the window the dialog named.
        sendMessage(host.auditionWindow, WM_MUS_PLAYEND, 0, 0);
        // Once the play end reaches it, the button reads Preview again and OK can close the
        // dialog.
        EXPECT_EQ(dialog.preview()->button()->text(), "Preview");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(host.auditionWindow, nullptr) << "a closed dialog takes its window back";
}

TEST(EffectDialog, WithoutATrackThereIsNothingToPreview)
{
    Host host;
    CEffectDlg dialog(nullptr, &host.window, -1, {}, 0, builtInPresets());
    // Track -1 disables the preview button.
    EXPECT_FALSE(dialog.preview()->button()->isEnabled());
}

TEST(EffectDialog, EffSetupWithABrokenPresetsFileSaysSoAndOffersTheBuiltInPresets)
{
    testing::TempDir install;
    // A presets file whose contents the plug-in rejects as damaged.
    testing::writeFile(install.file("effpre.bin"), "EFPR\x01\x00\x05\x00broken");
    // The machine-wide App Paths value points the plug-in at install, where it looks for
    // effpre.bin, as the message below names that path.
    const auto appPaths =
        SettingsKey::create(SettingsHive::Machine, "Software\\microsoft\\Windows\\CurrentVersion\\App Paths\\Orlim.exe");
    ASSERT_TRUE(appPaths);
    ASSERT_TRUE(appPaths->setString("Path", install.path()));
    MessageBoxRecorder boxes;

    LibraryHandle library = loadPlugin("effect.dll");
    ASSERT_NE(library, nullptr);
    const auto setup = reinterpret_cast<EffSetupFn>(resolveSymbol(library, kEffSetup));
    ASSERT_NE(setup, nullptr);
    int presetCount = 0;
    // Runs inside the modal setup dialog: it counts the presets, picks Slapback and clicks OK.
    QTimer::singleShot(0, [&presetCount] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* presets = dialog->findChild<QComboBox*>();
        presetCount = presets->count();
        presets->setCurrentText("Slapback");
        emit presets->activated(presets->currentIndex());
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // No parent and no host, track -1, and 128, which comes back in the record's start field.
    const EffectEntry* answer = setup(nullptr, nullptr, -1, 128);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The effect presets file " + install.file("effpre.bin") +
                                                      " is damaged; the built-in presets are used instead."});
    // The combo box holds exactly the built-in presets, so the damaged file added none.
    EXPECT_EQ(presetCount, static_cast<int>(builtInPresets().size()));
    ASSERT_GE(recordLength(answer), BuiltInEffect::kMinLength);
    EXPECT_EQ(nameField(answer, EffectEntryOffset::displayText), "Slapback");
    EXPECT_EQ(nameField(answer, EffectEntryOffset::fileName), "effect.dll");
    EXPECT_EQ(readField<std::uint32_t>(answer, EffectEntryOffset::start), 128u);
    EXPECT_EQ(settingsOf(answer), presetNamed("Slapback").settings);
    freeLibrary(library);
    appPaths->deleteValue("Path");
}

} // namespace
} // namespace orlim::effect
