#pragma once
// The studio view's mouse, without Qt: presses, drags, releases and double clicks
// turned into the engine's point edits, band and mute/solo changes, and requests for
// the dialogs the view opens. Every edit of the music is one gesture function, the one
// place where that gesture calls the engine, and one step of the music's history.
// While music plays nothing is changed.

#include <cstdint>
#include <optional>
#include <string>

#include "editor/views/studio/StudioCurves.h"
#include "editor/views/studio/StudioLayout.h"

namespace orlim::studio {

enum class PointerShape { Arrow, Pencil, Hand, Drag, Eraser };

struct PointerFeedback {
    PointerShape shape = PointerShape::Arrow;
    std::optional<std::string> status;   // for the status bar
    std::optional<int> holdX, holdY;     // where to put the pointer back inside its band
};

struct PressOutcome {
    bool repaint = false;
    std::optional<int> firstTrack; // a maximised band scrolls to its track
};

enum class DoubleClickRequest { None, EditAxis, RenameTrack, PlacePosition };
struct DoubleClickOutcome {
    DoubleClickRequest request = DoubleClickRequest::None;
    Curve curve = Curve::Tempo;
    int track = -1;
    std::uint32_t tick = 0;
};

class StudioInput {
public:
    StudioInput(Durad* music, StudioSettings& settings, TrackFlagList& flags)
        : music_(music), settings_(settings), flags_(flags)
    {
    }

    PressOutcome press(const StudioLayout& layout, int x, int y);
    // True when the view should repaint.
    bool release(const StudioLayout& layout, int x, int y);
    PointerFeedback move(const StudioLayout& layout, int x, int y, bool buttonDown);
    DoubleClickOutcome doubleClick(const StudioLayout& layout, int x, int y);

    // The axis the view sets after its dialog.
    void setAxis(Curve curve, int lower, int upper);

    const StudioHit& pressed() const { return pressed_; }

private:
    // The gestures that edit the music.
    void insertPointAt(const Band& band, const StudioHit& hit);
    void deletePointAt(const StudioHit& hit);
    void movePoint(const Band& band, const StudioHit& from, const StudioHit& to);

    PressOutcome pressPanel(const StudioHit& hit);
    int valueAt(const Band& band, int y) const;

    Durad* music_;
    StudioSettings& settings_;
    TrackFlagList& flags_;
    StudioHit pressed_;
    int pressX_ = 0;
    int pressY_ = 0;
    bool moved_ = false;
};

} // namespace orlim::studio
