#pragma once
// The studio view laid out as a picture of drawing items, without Qt: the legend and
// the ruler, each shown track's band with its note miniature and curves, and the left
// panel with its buttons. The painter draws the picture; tests read it.

#include "editor/views/common/PictureItems.h"
#include "editor/views/studio/StudioLayout.h"

namespace orlim::studio {

using views::FillItem;
using views::LineItem;
using views::Rgb;
using views::TextItem;

using StudioPicture = views::BasicPicture;

inline constexpr Rgb kLightGrey{200, 200, 200};
inline constexpr Rgb kCentreLine{160, 160, 160};
inline constexpr Rgb kShadow{100, 100, 100};
inline constexpr Rgb kPlayLine{0, 64, 0};

Rgb curveColor(Curve curve);

StudioPicture buildStudioPicture(Durad* music, const StudioSettings& settings, const TrackFlagList& flags,
                                 const StudioLayout& layout);

// The part of a segment inside the rectangle (edges included), or nothing.
struct Segment {
    double x1, y1, x2, y2;
};
std::optional<Segment> clipSegment(Segment segment, double left, double top, double right, double bottom);

} // namespace orlim::studio
