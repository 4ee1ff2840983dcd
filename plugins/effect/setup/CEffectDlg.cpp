/*
 * Lets the user edit one effect record's settings through checkable groups of value bars, a row of
 * harmonic sliders with a spectrum view, and a preset box. setSettings fills every widget while
 * loading_ holds back the change handler, then calls settingsChanged once. Each later widget
 * change goes to settingsChanged, which reads everything back through settings(), redraws the
 * spectrum and selects the preset equal to those settings. record() packs the settings into a
 * record, keeping the start and ticks of the record being edited. The preview is routed through
 * PreviewControl, and the host reports the end of an audition to the registered window.
 */
#include "plugins/effect/setup/CEffectDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <cstring>

#include "engine/include/DuradMessages.h"
#include "platform/qt/QtWindow.h"
#include "plugin-api/Record.h"
#include "plugins/common/setup/PreviewControl.h"
#include "plugins/common/setup/ValueBar.h"
#include "plugins/effect/setup/SpectrumView.h"

namespace orlim::effect {
namespace {

// A new record's range until the host gives it one; also the range a preview of it
// plays.
constexpr std::uint32_t kNewRecordTicks = 256;
// The minimum width of each value bar's scroll bar, in pixels.
constexpr int kBarWidth = 160;

// Gives the bit index of a switch that has exactly one bit set among the lowest five; for example
// 0x04 gives 2, while 0x06, 0 or 0x20 give -1.
int switchIndex(std::uint8_t builtInSwitch)
{
    for (int bit = 0; bit < 5; ++bit)
        if (builtInSwitch == (1u << bit))
            return bit;
    return -1;
}

// For example, 350 gives "350 ‰".
QString perMilleText(int value)
{
    return QString::number(value) + QString::fromUtf8(" \u2030");
}

// Turns a value in 1/10 dB into dB text; for example -35 gives "-3.5".
QString decibelsOfCentibels(int value)
{
    return QString::asprintf("%.1f", value / 10.0);
}

} // namespace

// Pairs each value bar with the name that field() looks it up by.
struct CEffectDlg::Field {
    const char* name;
    plugin::ValueBar* bar;
};

CEffectDlg::CEffectDlg(QWidget* parent, WindowHandle host, int track, std::vector<std::uint8_t> current,
                       std::uint32_t position, std::vector<Preset> presets)
    : QDialog(parent), presets_(std::move(presets)), current_(std::move(current)), position_(position), host_(host)
{
    setWindowTitle("Effect");
    auto* layout = new QGridLayout(this);

    layout->addWidget(new QLabel("Preset:", this), 0, 0, Qt::AlignRight);
    presetBox_ = new QComboBox(this);
    // The placeholder is shown whenever showPresetOfSettings sets the index to -1 because no
    // preset matches.
    presetBox_->setPlaceholderText("Custom");
    for (const Preset& p : presets_)
        presetBox_->addItem(QString::fromStdString(p.name));
    layout->addWidget(presetBox_, 0, 1, Qt::AlignLeft);
    // The activated signal comes only from the user choosing an item. setSettings then ends in
    // settingsChanged, which reselects the matching preset.
    connect(presetBox_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < presets_.size())
            setSettings(presets_[static_cast<std::size_t>(index)].settings);
    });

    QGroupBox* level = addGroup("Level offset", 1, 0);
    addField(level, "level", "Offset", Ranges::levelOffset, 1, 10, plugin::scaledValueText(10, " dB"));
    QGroupBox* smoothing = addGroup("Smoothing", 1, 1);
    addField(smoothing, "blendIn", "Blend-in", Ranges::blendIn, 1, 50, plugin::wholeValueText(" ms"));
    addField(smoothing, "width", "Width", Ranges::smoothingWidth, 1, 50, plugin::wholeValueText(""))
        ->bar()
        ->setToolTip("The averaging window is output rate x width / 500000 samples: 8 at 44.1 kHz for 100.");

    QGroupBox* harmonics = addGroup("Harmonic gains", 2, 0, 2);
    buildHarmonics(harmonics);

    QGroupBox* vibrato = addGroup("Vibrato", 3, 0);
    // The page step of 4410 samples is 0.1 s at 44.1 kHz.
    addField(vibrato, "vibratoDelay", "Delay", Ranges::delay, 100, 4410, plugin::wholeValueText(" samples"));
    // The rate is held in mHz, so the page step of 1000 is 1 Hz.
    addField(vibrato, "vibratoRate", "Rate", Ranges::rate, 100, 1000, plugin::scaledValueText(1000, " Hz"));
    addField(vibrato, "vibratoDepth", "Depth", Ranges::vibratoDepth, 1, 10, plugin::wholeValueText(" cent"));
    QGroupBox* tremolo = addGroup("Tremolo", 3, 1);
    addField(tremolo, "tremoloDelay", "Delay", Ranges::delay, 100, 4410, plugin::wholeValueText(" samples"));
    addField(tremolo, "tremoloRate", "Rate", Ranges::rate, 100, 1000, plugin::scaledValueText(1000, " Hz"));
    addField(tremolo, "tremoloDepth", "Depth", Ranges::tremoloDepth, 1, 10, plugin::scaledValueText(10, " dB"));
    // The position in this list is the switch bit: level 0, smoothing 1, harmonics 2, vibrato 3,
    // tremolo 4. Both settings() and setSettings() map between group and bit by index, and
    // switchIndex assumes five entries.
    switchGroups_ = {level, smoothing, harmonics, vibrato, tremolo};

    echoGroup_ = addGroup("Echo", 4, 0);
    addField(echoGroup_, "echoTime", "Time", Ranges::echoTime, 1, 50, plugin::wholeValueText(" ms"));
    addField(echoGroup_, "echoFeedback", "Feedback", Ranges::echoFeedback, 10, 100, perMilleText);
    addField(echoGroup_, "echoMix", "Mix", Ranges::perMille, 10, 100, perMilleText);
    reverbGroup_ = addGroup("Reverb", 4, 1);
    addField(reverbGroup_, "reverbRoom", "Room size", Ranges::perMille, 10, 100, perMilleText);
    addField(reverbGroup_, "reverbDamping", "Damping", Ranges::perMille, 10, 100, perMilleText);
    addField(reverbGroup_, "reverbMix", "Mix", Ranges::perMille, 10, 100, perMilleText);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* previewButton = buttons->addButton("Preview", QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEffectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEffectDlg::reject);
    layout->addWidget(buttons, 5, 0, 1, 2);
    preview_ = new plugin::PreviewControl(previewButton, host, track, WM_MUS_PREVIEWEFFECT,
                                          "Please stop previewing first.", "Effect", [this] {
                                              // A new record has 0 ticks until the host sets its
                                              // range, so the preview gives it kNewRecordTicks and
                                              // has something to play.
                                              std::vector<std::uint8_t> r = record();
                                              if (readField<std::uint32_t>(r.data(), EffectEntryOffset::ticks) == 0)
                                                  writeField<std::uint32_t>(r.data(), EffectEntryOffset::ticks,
                                                                            kNewRecordTicks);
                                              return r;
                                          });
    preview_->setAuditionable(true);

    // The host reports the end of an effect audition to the window the dialog names.
    window_ = std::make_unique<QtWindow>(this, [this](std::uint32_t msg, WParam, LParam) { return onMusMessage(msg); });
    // Registers window_ so that WM_MUS_PLAYEND reaches onMusMessage; the destructor withdraws it
    // by sending 0.
    if (host_)
        sendMessage(host_, WM_MUS_PREVIEWWND, 0, reinterpret_cast<LParam>(window_.get()));

    // Only a record holding at least the common head counts as one being edited. Shorter or empty
    // data starts from the defaults, and record() makes the same test.
    const bool editing = current_.size() >= kEntryHeadSize;
    setSettings(editing ? settingsOf(current_.data()).clamped() : EffectSettings{});
}

CEffectDlg::~CEffectDlg()
{
    // The window is withdrawn here, in the body, before window_ is destroyed with the members, so
    // the host stops addressing it first.
    if (host_)
        sendMessage(host_, WM_MUS_PREVIEWWND, 0, 0);
}

QGroupBox* CEffectDlg::addGroup(const QString& title, int row, int column, int columnSpan)
{
    auto* group = new QGroupBox(title, this);
    group->setCheckable(true);
    group->setLayout(new QVBoxLayout);
    // This cast relies on the dialog's layout being the QGridLayout the constructor creates before
    // it adds any group.
    static_cast<QGridLayout*>(layout())->addWidget(group, row, column, 1, columnSpan);
    connect(group, &QGroupBox::toggled, this, [this] { settingsChanged(); });
    return group;
}

plugin::ValueBar* CEffectDlg::addField(QGroupBox* group, const char* name, const QString& label, const Range& range,
                                       int lineStep, int pageStep, std::function<QString(int)> format)
{
    auto* bar = new plugin::ValueBar(group, -1, -1, {range.min, range.max, lineStep, pageStep}, std::move(format));
    bar->bar()->setMinimumWidth(kBarWidth);
    static_cast<QVBoxLayout*>(group->layout())->addLayout(plugin::fieldRow(label, *bar));
    // Every value change, including those made by setSettings, reaches settingsChanged, which
    // returns at once while loading_ is set.
    connect(bar->bar(), &QScrollBar::valueChanged, this, [this] { settingsChanged(); });
    // Names must be unique, because field() returns the first match.
    fields_.push_back({name, bar});
    return bar;
}

void CEffectDlg::buildHarmonics(QGroupBox* group)
{
    auto* grid = new QGridLayout;
    static_cast<QVBoxLayout*>(group->layout())->addLayout(grid);
    for (std::size_t m = 0; m < kHarmonics; ++m) {
        auto* slider = new QSlider(Qt::Vertical, group);
        slider->setRange(Ranges::harmonicGain.min, Ranges::harmonicGain.max);
        // The single step of 10 cB is 1 dB, the page step of 60 is 6 dB and the ticks of 120 fall
        // every 12 dB.
        slider->setSingleStep(10);
        slider->setPageStep(60);
        slider->setTickPosition(QSlider::TicksRight);
        slider->setTickInterval(120);
        slider->setMinimumHeight(90);
        slider->setToolTip(QString("Harmonic %1, in dB").arg(m + 1));
        auto* value = new QLabel(group);
        value->setAlignment(Qt::AlignCenter);
        auto* number = new QLabel(QString::number(m + 1), group);
        number->setAlignment(Qt::AlignCenter);
        const int column = static_cast<int>(m);
        grid->addWidget(value, 0, column, Qt::AlignHCenter);
        grid->addWidget(slider, 1, column, Qt::AlignHCenter);
        grid->addWidget(number, 2, column, Qt::AlignHCenter);
        connect(slider, &QSlider::valueChanged, this, [this, value](int v) {
            value->setText(decibelsOfCentibels(v));
            settingsChanged();
        });
        // Set here once, because the connected handler runs only when the value later changes.
        value->setText(decibelsOfCentibels(slider->value()));
        harmonics_[m] = slider;
        harmonicLabels_[m] = value;
    }
    grid->addWidget(new QLabel("dB", group), 0, static_cast<int>(kHarmonics));
    spectrum_ = new SpectrumView(group);
    grid->addWidget(spectrum_, 0, static_cast<int>(kHarmonics) + 1, 3, 1);
}

plugin::ValueBar* CEffectDlg::field(const char* name) const
{
    // A linear search that returns null for an unknown name. Callers dereference the result
    // directly, so every name used in settings() and setSettings() must be added by the
    // constructor.
    for (const Field& f : fields_)
        if (std::strcmp(f.name, name) == 0)
            return f.bar;
    return nullptr;
}

QGroupBox* CEffectDlg::group(std::uint8_t builtInSwitch) const
{
    const int index = switchIndex(builtInSwitch);
    // Null unless builtInSwitch is exactly one of the five group bits.
    return index < 0 ? nullptr : switchGroups_[static_cast<std::size_t>(index)];
}

EffectSettings CEffectDlg::settings() const
{
    // Narrowing casts are used because each bar is bounded by its Range, and those limits fit the
    // field types; the delay's 32767, for example, is the largest int16.
    const auto value16 = [this](const char* name) { return static_cast<std::int16_t>(field(name)->value()); };
    const auto valueU16 = [this](const char* name) { return static_cast<std::uint16_t>(field(name)->value()); };
    EffectSettings s;
    // Reset because only the checked groups may set bits, whatever the default holds.
    s.switches = 0;
    for (std::size_t bit = 0; bit < switchGroups_.size(); ++bit)
        if (switchGroups_[bit]->isChecked())
            s.switches |= static_cast<std::uint8_t>(1u << bit);
    for (std::size_t m = 0; m < kHarmonics; ++m)
        s.harmonicGains[m] = static_cast<std::int16_t>(harmonics_[m]->value());
    s.levelOffset = value16("level");
    s.vibratoDelay = value16("vibratoDelay");
    s.vibratoRate = value16("vibratoRate");
    s.vibratoDepth = value16("vibratoDepth");
    s.tremoloDelay = value16("tremoloDelay");
    s.tremoloRate = value16("tremoloRate");
    s.tremoloDepth = value16("tremoloDepth");
    s.smoothingBlendIn = value16("blendIn");
    s.smoothingWidth = value16("width");
    s.effects = static_cast<std::uint8_t>((echoGroup_->isChecked() ? kEffectEcho : 0) |
                                          (reverbGroup_->isChecked() ? kEffectReverb : 0));
    s.echoTime = valueU16("echoTime");
    s.echoFeedback = valueU16("echoFeedback");
    s.echoMix = valueU16("echoMix");
    s.reverbRoom = valueU16("reverbRoom");
    s.reverbDamping = valueU16("reverbDamping");
    s.reverbMix = valueU16("reverbMix");
    return s;
}

void CEffectDlg::setSettings(const EffectSettings& settings)
{
    // Clamped so that every value falls within the range its widget was given.
    const EffectSettings s = settings.clamped();
    // With this set, each widget's change signal skips the update, so the spectrum and preset box
    // change once, from the complete settings, rather than after each widget with a mix of old and
    // new values.
    loading_ = true;
    for (std::size_t bit = 0; bit < switchGroups_.size(); ++bit)
        switchGroups_[bit]->setChecked((s.switches & (1u << bit)) != 0);
    for (std::size_t m = 0; m < kHarmonics; ++m)
        harmonics_[m]->setValue(s.harmonicGains[m]);
    field("level")->setValue(s.levelOffset);
    field("vibratoDelay")->setValue(s.vibratoDelay);
    field("vibratoRate")->setValue(s.vibratoRate);
    field("vibratoDepth")->setValue(s.vibratoDepth);
    field("tremoloDelay")->setValue(s.tremoloDelay);
    field("tremoloRate")->setValue(s.tremoloRate);
    field("tremoloDepth")->setValue(s.tremoloDepth);
    field("blendIn")->setValue(s.smoothingBlendIn);
    field("width")->setValue(s.smoothingWidth);
    echoGroup_->setChecked((s.effects & kEffectEcho) != 0);
    reverbGroup_->setChecked((s.effects & kEffectReverb) != 0);
    field("echoTime")->setValue(s.echoTime);
    field("echoFeedback")->setValue(s.echoFeedback);
    field("echoMix")->setValue(s.echoMix);
    field("reverbRoom")->setValue(s.reverbRoom);
    field("reverbDamping")->setValue(s.reverbDamping);
    field("reverbMix")->setValue(s.reverbMix);
    loading_ = false;
    settingsChanged();
}

std::vector<std::uint8_t> CEffectDlg::record() const
{
    const EffectSettings s = settings();
    const bool editing = current_.size() >= kEntryHeadSize;
    // An edited record keeps its own start and ticks. A new one starts at position_ with 0 ticks,
    // which the preview lambda replaces with kNewRecordTicks.
    const std::uint32_t start = editing ? readField<std::uint32_t>(current_.data(), EffectEntryOffset::start) : position_;
    const std::uint32_t ticks = editing ? readField<std::uint32_t>(current_.data(), EffectEntryOffset::ticks) : 0;
    return makeRecord(s, presetNameOf(presets_, s), start, ticks);
}

void CEffectDlg::settingsChanged()
{
    // Skips the update while setSettings fills the widgets and while the harmonics view does not
    // exist yet.
    if (loading_ || !spectrum_)
        return;
    const EffectSettings s = settings();
    // The spectrum is drawn together with whether the harmonic-gains switch is on.
    spectrum_->setGains(s.harmonicGains, (s.switches & BuiltInEffect::kSwitchHarmonicGains) != 0);
    showPresetOfSettings();
}

void CEffectDlg::showPresetOfSettings()
{
    const EffectSettings s = settings();
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        // Every field must be equal, switches included, and the first equal preset wins. One step
        // on any bar clears the selection to the "Custom" placeholder.
        if (presets_[i].settings == s) {
            presetBox_->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
    presetBox_->setCurrentIndex(-1);
}

std::intptr_t CEffectDlg::onMusMessage(std::uint32_t msg)
{
    // Toggles the preview off only if it still counts as playing, so that the end of the host's
    // audition leaves the preview control showing that nothing is playing.
    if (msg == WM_MUS_PLAYEND && preview_->playing())
        preview_->toggle();
    return 0;
}

void CEffectDlg::accept()
{
    // The dialog closes only when refuseWhilePlaying reports that it did not refuse, which keeps
    // it open while a preview is running; reject follows the same rule.
    if (!preview_->refuseWhilePlaying())
        QDialog::accept();
}

void CEffectDlg::reject()
{
    if (!preview_->refuseWhilePlaying())
        QDialog::reject();
}

} // namespace orlim::effect
