/*
 * Builds the ruler as picture items. It first fills the strip, then draws each shown measure's
 * start line, its number and the grid marks up to the next start. This is done twice, in grey and
 * then in white one pixel to the right, and a black foot line closes the ruler. Ticks become x by
 * their distance from the first shown start times the scale.
 */
#include "editor/views/common/MeasureRuler.h"

#include <algorithm>
#include <string>

namespace orlim::views {

void drawMeasureRuler(BasicPicture& picture, const MeasureRuler& ruler)
{
    constexpr Rgb kStrip{192, 192, 192};
    constexpr Rgb kPen{128, 128, 128};
    picture.fill(ruler.stripLeft, 0, ruler.width, kRulerHeight, kStrip);
    if (ruler.starts.empty())
        return;
    const auto xOf = [&](std::uint32_t tick) {
        // The difference is taken in 64 bits, so a large tick distance times the scale does not
        // wrap an int; e.g. timeLeft 40, first start 0, tick 96, scale 2 gives x 232.
        return ruler.timeLeft + (std::int64_t{tick} - ruler.starts.front()) * ruler.scale;
    };
    // Kept at least 1 so the mark loop below always advances, even when scale times grid comes out
    // as zero.
    const int gridStep = std::max(ruler.scale * ruler.grid, 1);
    for (int offset = 0; offset <= 1; ++offset) {
        const Rgb pen = offset == 0 ? kPen : kWhite;
        // The last start only bounds the final measure, so n starts give n - 1 drawn measures; a
        // measure starting past the right edge ends the pass.
        for (std::size_t i = 0; i + 1 < ruler.starts.size(); ++i) {
            const std::int64_t x = xOf(ruler.starts[i]);
            // Clamped to the width so grid marks stop at the client's right edge even when the
            // next measure starts beyond it.
            const std::int64_t next = std::min<std::int64_t>(xOf(ruler.starts[i + 1]), ruler.width);
            if (x > ruler.width)
                break;
            const int left = static_cast<int>(x) + offset;
            picture.line(left, 0, left, kRulerHeight - 1, 1, pen);
            if (offset == 0)
                picture.add(TextItem{TextFont::Label, left + 2, 0, 11,
                                     std::to_string(ruler.firstMeasure + static_cast<int>(i) + 1), kBlack});
            for (std::int64_t mark = x + gridStep; mark < next; mark += gridStep)
                picture.line(static_cast<int>(mark) + offset, 15, static_cast<int>(mark) + offset, kRulerHeight - 1,
                             1, pen);
        }
    }
    picture.line(ruler.stripLeft, kRulerHeight - 1, ruler.width, kRulerHeight - 1, 1, kBlack);
}

} // namespace orlim::views
