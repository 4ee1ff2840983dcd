#pragma once
// effect.dll's setup dialog: a preset to start from, then the engine's built-in
// effects (level offset, the eleven harmonic gains with a picture of them, vibrato,
// tremolo, smoothing) and the plug-in's echo and reverb, each group switched on by
// its check box. Every field holds the unit the record holds and cannot leave the
// range that keeps the record's fields and the engine's products whole. Preview
// auditions the track with the record as it stands through the host window; while
// it plays, OK and Cancel are refused.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Window.h"
#include "plugins/effect/EffectPresets.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;

namespace orlim {
class QtWindow;
namespace plugin {
class PreviewControl;
class ValueBar;
} // namespace plugin
} // namespace orlim

namespace orlim::effect {

class SpectrumView;

class CEffectDlg final : public QDialog {
public:
    // `current` is the record being edited (empty for a new one, which starts at
    // `position`). `host` gets the audition messages for `track` (-1: no preview).
    CEffectDlg(QWidget* parent, WindowHandle host, int track, std::vector<std::uint8_t> current,
               std::uint32_t position, std::vector<Preset> presets);
    ~CEffectDlg() override;

    EffectSettings settings() const;
    void setSettings(const EffectSettings& settings);
    // The record OK answers: the settings, named after their preset ("Custom" when
    // they match none), over the range of the record being edited.
    std::vector<std::uint8_t> record() const;

    void accept() override;
    void reject() override;

    QComboBox* presetBox() const { return presetBox_; }
    QGroupBox* group(std::uint8_t builtInSwitch) const;
    QGroupBox* echoGroup() const { return echoGroup_; }
    QGroupBox* reverbGroup() const { return reverbGroup_; }
    QSlider* harmonicSlider(std::size_t harmonic) const { return harmonics_[harmonic]; }
    plugin::PreviewControl* preview() const { return preview_; }
    SpectrumView* spectrum() const { return spectrum_; }

    // The fields by name, for tests: "level", "vibratoDelay", ... "reverbMix".
    plugin::ValueBar* field(const char* name) const;

private:
    struct Field;

    QGroupBox* addGroup(const QString& title, int row, int column, int columnSpan = 1);
    plugin::ValueBar* addField(QGroupBox* group, const char* name, const QString& label, const Range& range,
                               int lineStep, int pageStep, std::function<QString(int)> format);
    void buildHarmonics(QGroupBox* group);
    void showPresetOfSettings();
    void settingsChanged();
    std::intptr_t onMusMessage(std::uint32_t msg);

    std::vector<Preset> presets_;
    std::vector<std::uint8_t> current_;
    std::uint32_t position_;
    WindowHandle host_;
    bool loading_ = false;

    QComboBox* presetBox_ = nullptr;
    std::array<QGroupBox*, 5> switchGroups_{}; // by switch bit: level, smoothing, harmonics, vibrato, tremolo
    QGroupBox* echoGroup_ = nullptr;
    QGroupBox* reverbGroup_ = nullptr;
    std::array<QSlider*, kHarmonics> harmonics_{};
    std::array<QLabel*, kHarmonics> harmonicLabels_{};
    SpectrumView* spectrum_ = nullptr;
    std::vector<Field> fields_;
    plugin::PreviewControl* preview_ = nullptr;
    std::unique_ptr<QtWindow> window_;
};

} // namespace orlim::effect
