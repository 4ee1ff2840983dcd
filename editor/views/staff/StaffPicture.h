#pragma once
// A laid-out picture of the staff view as a list of drawing items in window pixels,
// in the order they are drawn. The scene fills it without Qt; the painter draws it.
// Glyph items carry the box the glyph must fill and the point it hangs from, so the
// anchors can be checked without drawing.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orlim::staff {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRulerFill{192, 192, 192};
inline constexpr Rgb kRulerPen{128, 128, 128};

struct LineItem {
    int x1, y1, x2, y2;
    int width = 1;
    Rgb color = kBlack;
};

struct FillItem {
    int left, top, right, bottom; // right and bottom excluded
    Rgb color;
};

struct DotItem {
    int x, y, radius; // a filled black circle
};

enum class TextFont {
    Label,         // track labels and measure numbers
    TimeSignature, // the bold serif numbers of a meter
};

struct TextItem {
    TextFont font = TextFont::Label;
    int left = 0; // top left corner of the text
    int top = 0;
    int pixelSize = 0;
    std::string text;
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

using StaffItem = std::variant<LineItem, FillItem, DotItem, TextItem, GlyphItem>;

struct StaffPicture {
    int width = 0;
    int height = 0;
    std::vector<StaffItem> items;

    void line(int x1, int y1, int x2, int y2, int width = 1, Rgb color = kBlack)
    {
        items.emplace_back(LineItem{x1, y1, x2, y2, width, color});
    }
    template <typename Item>
    void add(Item item)
    {
        items.emplace_back(std::in_place_type<Item>, std::move(item));
    }
};

} // namespace orlim::staff
