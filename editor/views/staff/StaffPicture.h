#pragma once
// A laid-out picture of the staff view as a list of drawing items in window pixels,
// in the order they are drawn. The scene fills it without Qt; the painter draws it.
// Glyph items carry the box the glyph must fill and the point it hangs from, so the
// anchors can be checked without drawing.

#include "editor/views/common/PictureItems.h"

namespace orlim::staff {

using views::FillItem;
using views::kBlack;
using views::kWhite;
using views::LineItem;
using views::Rgb;
using views::TextFont;
using views::TextItem;

inline constexpr Rgb kRulerFill{192, 192, 192};
inline constexpr Rgb kRulerPen{128, 128, 128};

struct DotItem {
    int x, y, radius; // a filled black circle
};

enum class Glyph {
    GClef,
    FClef,
    CClef,
    OctaveEight,
    FilledHead,
    HollowHead,
    Flat,
    FlagUp,   // hangs down from the top of an up stem
    FlagDown, // rises from the bottom of a down stem
};

struct GlyphItem {
    Glyph glyph;
    int left, top, width, height; // the box the glyph is drawn in
    int originX, originY;         // the staff point it hangs from: clef line, head centre, stem end
    int size;                     // the staff step it is drawn for
    int flags = 0;                // the number of flags of a FlagUp or FlagDown, 1..4
};

using StaffPicture = views::ItemPicture<LineItem, FillItem, DotItem, TextItem, GlyphItem>;
using StaffItem = StaffPicture::Item;

} // namespace orlim::staff
