#pragma once
// The staff view: every track of the document music as a staff, measures left to
// right under a ruler, with scroll bars and two zoom strips. Each paint lays the
// view out anew from the engine and draws it off screen; the play-position line is
// drawn over that picture. The view keeps no musical data of its own.

#include <QImage>
#include <QWidget>

#include <cstdint>

#include "editor/common/EditorView.h"
#include "editor/views/staff/StaffInput.h"
#include "editor/views/staff/StaffScene.h"
#include "platform/qt/QtWindow.h"

class QScrollBar;

namespace orlim::staff {

class StaffView final : public QWidget, public EditorView {
public:
    explicit StaffView(Durad* music, QWidget* parent = nullptr);

    // The zoom commands, the "Staff Tools" and the edit commands.
    bool handleCommand(int id) override;
    bool isCommandEnabled(int id) override;

    // Repaints at the given first measure and first track; negative values keep the
    // current ones.
    void repaintAt(int firstMeasure, int firstTrack);
    // The x of a tick in the current layout.
    std::int64_t xOfTick(std::uint32_t tick);
    // Moves the play-position line to the tick.
    void movePlayLine(std::uint32_t tick);
    // The tick the play line was last drawn at; one value for the whole program.
    static std::uint32_t playLineTick() { return playLineTick_; }

    // Sets the snapping grid, which the ruler shows.
    void setGrid(int ticks);
    // The prepared entry a note hit points at, or null.
    const StaffEntry* entryOf(const StaffHit& hit);
    // Tells the frame that the edit commands' states may have changed.
    void notifyCommandState() const { commandStateChanged(); }

    const StaffInput& input() const { return input_; }
    const StaffSettings& settings() const { return settings_; }
    int firstMeasure() const { return firstMeasure_; }
    int firstTrack() const { return firstTrack_; }
    // The layout of the last paint (laid out first when the view has not painted yet).
    const StaffScene& scene();
    // The off-screen picture of the last paint.
    const QImage& picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::intptr_t onMusMessage(std::uint32_t msg, WParam wParam, LParam lParam);
    void followPlayback(int measure, std::uint32_t tick);
    void onVerticalAction(int action);
    void onHorizontalAction(int action);
    void rebuildPicture();
    void placeChildren();
    void invalidate();
    void drawSelection(QPainter& painter);

    Durad* music_;
    StaffSettings settings_;
    int firstMeasure_ = 0;
    int firstTrack_ = 0;
    bool stale_ = true;
    StaffScene scene_;
    QImage picture_;
    QScrollBar* verticalBar_;
    QScrollBar* horizontalBar_;
    QWidget* verticalZoom_;
    QWidget* horizontalZoom_;
    StaffInput input_{*this, music_};
    QtWindow window_{this, [this](std::uint32_t m, WParam w, LParam l) { return onMusMessage(m, w, l); }};

    static std::uint32_t playLineTick_;
};

} // namespace orlim::staff
