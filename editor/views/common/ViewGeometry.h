#pragma once
// What the editor's views share about their window, without Qt: pixel rectangles,
// where the scroll bars and the zoom strips go, and the scroll rules that read the
// music's length.

#include <optional>

#include "engine/include/durad.h"

namespace orlim::views {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool contains(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
};

// The scroll bars along the right and bottom edges and the two zoom strips in their
// corners. The vertical strip's height differs from view to view; the vertical bar
// ends two pixels into it.
struct ScrollChrome {
    PixelRect verticalScrollBar;
    PixelRect verticalZoomStrip;
    PixelRect horizontalScrollBar;
    PixelRect horizontalZoomStrip;
};
ScrollChrome scrollChrome(const PixelRect& client, int verticalStripHeight);

// Scroll-bar requests, as the bars report them.
enum class ScrollCode { LineBack, LineForward, PageBack, PageForward, ThumbReleased, Other };

// The first shown track after a vertical request (a line is one track, a page two),
// or nothing when it changes nothing.
std::optional<int> scrollTracks(ScrollCode code, int firstTrack, int trackCount, int thumb);

// The horizontal scroll range's maximum: 20 measures past the music's end or the
// current position, whichever is later.
int horizontalScrollMaximum(Durad* music, int firstMeasure);

} // namespace orlim::views
