#pragma once
// The studio view: a band per track with its curves under a legend and a ruler, the
// left panel with mute, solo and the shown curves, scroll bars and two zoom strips.
// Each paint lays the view out anew from the engine and draws it off screen; the play
// line is drawn over that picture. The view keeps the track flags and the mute mask
// that Play uses, not the music.

#include <cstdint>
#include <vector>

#include "editor/views/common/PictureView.h"
#include "editor/views/studio/StudioInput.h"
#include "editor/views/studio/StudioLayout.h"
#include "editor/views/studio/StudioScene.h"
#include "platform/qt/QtWindow.h"

namespace orlim::studio {

class StudioView final : public views::PictureView {
public:
    explicit StudioView(Durad* music, QWidget* parent = nullptr);

    // The tool-bar and zoom commands.
    bool handleCommand(int id) override;
    // The studio view has none of the frame's edit commands.
    bool isCommandEnabled(int) override { return false; }

    // A byte per track of the music as it is now, and one more: 0 sounds, 255 is silent.
    std::vector<std::uint8_t> muteMask();

    const StudioSettings& settings() const { return settings_; }
    const TrackFlagList& trackFlags() const { return flags_; }
    int firstMeasure() const { return firstMeasure_; }
    int firstTrack() const { return firstTrack_; }
    // The layout of the last paint (laid out first when the view has not painted yet).
    const StudioLayout& layout();

    void repaintAt(int firstMeasure, int firstTrack);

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
    void onVerticalAction(int action);
    void onHorizontalAction(int action);
    void scrollToTrack(int track);
    void editAxis(Curve curve);
    void showPointer(const PointerFeedback& feedback);
    void placeChildren();

    StudioSettings settings_;
    TrackFlagList flags_;
    StudioInput input_{music_, settings_, flags_};
    int firstMeasure_ = 0;
    int firstTrack_ = 0;
    StudioLayout layout_;
    QWidget* verticalZoom_;
    QWidget* horizontalZoom_;
    QtWindow window_{this, [this](std::uint32_t m, WParam w, LParam l) { return onMusMessage(m, w, l); }};
};

} // namespace orlim::studio
