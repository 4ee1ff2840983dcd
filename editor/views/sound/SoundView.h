#pragma once
// The sound view: every track with its note miniature, and when opened its source and
// effect assignments as bars on a time line under a measure ruler, with the view's own
// scroll bars. Each paint lays the view out anew from the engine and draws it off
// screen; the play line is drawn over that picture. The view keeps which rows are
// open, not the music.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/views/common/PictureView.h"
#include "editor/views/sound/SoundInput.h"
#include "editor/views/sound/SoundLayout.h"
#include "platform/qt/QtWindow.h"

namespace orlim::sound {

class SoundView final : public views::PictureView {
public:
    explicit SoundView(Durad* music, QWidget* parent = nullptr);

    // The tool-bar commands.
    bool handleCommand(int id) override;
    // The sound view has none of the frame's edit commands.
    bool isCommandEnabled(int) override { return false; }

    // Answers the "Get Plug-in" question instead of the dialog (for tests).
    using PluginPicker = std::function<std::optional<std::string>(plugins::PluginKind)>;
    void setPluginPicker(PluginPicker picker) { picker_ = std::move(picker); }

    const SoundSettings& settings() const { return settings_; }
    const TrackOpenList& openRows() const { return open_; }
    int firstMeasure() const { return firstMeasure_; }
    // The layout of the last paint (laid out first when the view has not painted yet).
    const SoundLayout& layout();

    void repaintAt(int firstMeasure, int firstRow);

protected:
    void rebuildPicture(QImage& picture) override;
    std::int64_t playLineX(std::uint32_t tick) const override;
    bool showsTick(std::uint32_t tick) override;
    void scrollToMeasure(int measure) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::intptr_t onMusMessage(std::uint32_t msg, WParam wParam, LParam lParam);
    SoundHost host();
    std::optional<std::string> pickPlugin(plugins::PluginKind kind);
    void onVerticalAction(int action);
    void onHorizontalAction(int action);
    void placeChildren();
    int clientWidth() const;
    int clientHeight() const;

    SoundSettings settings_;
    TrackOpenList open_;
    SoundInput input_{music_, settings_, open_, host()};
    PluginPicker picker_;
    int firstMeasure_ = 0;
    int firstRow_ = 0;
    SoundLayout layout_;
    QtWindow window_{this, [this](std::uint32_t m, WParam w, LParam l) { return onMusMessage(m, w, l); }};
};

} // namespace orlim::sound
