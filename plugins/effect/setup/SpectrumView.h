#pragma once
// A small picture of how the harmonic gains shape the note's spectrum: one bar per
// harmonic, as tall as its gain allows on a scale from -60 dB to +12 dB, with the
// 0 dB line across. Without the harmonic gains switched on every bar stands at 0 dB.

#include <QWidget>

#include <array>
#include <cstdint>

#include "plugins/effect/EffectRecord.h"

namespace orlim::effect {

class SpectrumView final : public QWidget {
public:
    explicit SpectrumView(QWidget* parent = nullptr);

    void setGains(const std::array<std::int16_t, kHarmonics>& gains, bool active);

    QSize sizeHint() const override { return {220, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<std::int16_t, kHarmonics> gains_{};
    bool active_ = false;
};

} // namespace orlim::effect
