#pragma once
// The drawing items that the views' Qt-free layouts produce and their painters draw:
// lines, filled rectangles and texts in window pixels, and a picture that keeps them
// in drawing order. A view adds items of its own kinds to the picture's list.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orlim::views {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

struct LineItem {
    int x1, y1, x2, y2;
    int width = 1;
    Rgb color = kBlack;
};

struct FillItem {
    int left, top, right, bottom; // right and bottom excluded
    Rgb color;
};

enum class TextFont {
    Label,         // labels, names and numbers
    TimeSignature, // the bold serif numbers of a meter
};

struct TextItem {
    TextFont font = TextFont::Label;
    int left = 0; // top left corner of the text
    int top = 0;
    int pixelSize = 0;
    std::string text;
    Rgb color = kBlack;
};

template <typename... Items>
struct ItemPicture {
    using Item = std::variant<Items...>;
    int width = 0;
    int height = 0;
    std::vector<Item> items;

    void line(int x1, int y1, int x2, int y2, int width = 1, Rgb color = kBlack)
    {
        items.emplace_back(LineItem{x1, y1, x2, y2, width, color});
    }
    void fill(int left, int top, int right, int bottom, Rgb color)
    {
        items.emplace_back(FillItem{left, top, right, bottom, color});
    }
    template <typename Item>
    void add(Item item)
    {
        items.emplace_back(std::in_place_type<Item>, std::move(item));
    }
};

// A picture of lines, fills and texts only.
using BasicPicture = ItemPicture<LineItem, FillItem, TextItem>;

} // namespace orlim::views
