/*
 * Qt-free arithmetic for the views' frames. It places the two scroll bars and zoom strips along
 * the client's right and bottom edges, picks the first shown track after a vertical scroll
 * request, and derives the horizontal scroll maximum from the music's length in measures.
 */
#include "editor/views/common/ViewGeometry.h"

#include <algorithm>

namespace orlim::views {

ScrollChrome scrollChrome(const PixelRect& client, int verticalStripHeight)
{
    const int l = client.left;
    const int t = client.top;
    const int r = client.right();
    const int b = client.bottom();
    ScrollChrome chrome;
    // The bar stops verticalStripHeight - 2 pixels above the bottom; with top 0, height 300 and a
    // strip of 50, the bar is 252 tall and the strip starts at 250.
    chrome.verticalScrollBar = {r - 16, t, 16, (b - t) - (verticalStripHeight - 2)};
    chrome.verticalZoomStrip = {r - 16, b - verticalStripHeight, 16, verticalStripHeight};
    // The bar leaves 56 pixels on the right for the horizontal strip, which is 18 tall and so
    // reaches 2 pixels below the client.
    chrome.horizontalScrollBar = {l, b - 16, (r - l) - 56, 16};
    chrome.horizontalZoomStrip = {r - 56, b - 16, 56, 18};
    return chrome;
}

std::optional<int> scrollTracks(ScrollCode code, int firstTrack, int trackCount, int thumb)
{
    // Kept at 0 or more, so music with no tracks clamps every request to track 0.
    const int last = std::max(trackCount - 1, 0);
    int target = firstTrack;
    switch (code) {
    case ScrollCode::LineBack: target = firstTrack - 1; break;
    case ScrollCode::LineForward: target = firstTrack + 1; break;
    case ScrollCode::PageBack: target = firstTrack - 2; break;
    case ScrollCode::PageForward: target = firstTrack + 2; break;
    case ScrollCode::ThumbReleased: target = thumb; break;
    case ScrollCode::Other: return std::nullopt;
    }
    target = std::clamp(target, 0, last);
    // A request that clamping turns back into the current track, such as LineBack at track 0,
    // reports nothing.
    if (target == firstTrack)
        return std::nullopt;
    return target;
}

int horizontalScrollMaximum(Durad* music, int firstMeasure)
{
    // The music's length in ticks is turned into the index of the measure that holds it.
    const int end = musGetMeasureIndex(music, musGetDuradLength(music));
    return std::max(end, firstMeasure) + 20;
}

} // namespace orlim::views
