#pragma once
// The measure ruler above the time line of the sound and studio views: a line and the
// number of every shown measure and grid marks between them, drawn grey and again in
// white a pixel to the right, over a light grey strip with a black line at its foot.

#include <cstdint>
#include <span>

#include "editor/views/common/PictureItems.h"

namespace orlim::views {

struct MeasureRuler {
    int stripLeft = 0;      // where the grey strip and the black foot line begin
    int timeLeft = 0;       // x of the first shown measure's start
    int width = 0;          // the client's right edge
    int scale = 1;          // pixels per tick
    int grid = 16;          // ticks between grid marks
    int firstMeasure = 0;   // index of starts.front()
    std::span<const std::uint32_t> starts; // the shown measures' starts and one more
};

inline constexpr int kRulerHeight = 20;

void drawMeasureRuler(BasicPicture& picture, const MeasureRuler& ruler);

} // namespace orlim::views
