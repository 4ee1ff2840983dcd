#pragma once
// The sound view laid out as a picture of drawing items, without Qt: the ruler, each
// shown row (a track with its note miniature, the "Source:" and "Effect:" rows with
// their bars, one row per assignment) and the small icons. The painter draws the
// picture; tests read it.

#include <optional>

#include "editor/views/common/PictureItems.h"
#include "editor/views/sound/SoundLayout.h"

namespace orlim::sound {

using views::FillItem;
using views::LineItem;
using views::Rgb;
using views::TextItem;

using SoundPicture = views::BasicPicture;

inline constexpr Rgb kLightGrey{200, 200, 200};
inline constexpr Rgb kTimeLineGrey{160, 160, 160};
inline constexpr Rgb kHeaderBar{255, 255, 0};
inline constexpr Rgb kAssignmentBar{255, 0, 255};
inline constexpr Rgb kNoteDot{0, 0, 128};
inline constexpr Rgb kFolderColor{240, 200, 80};
inline constexpr Rgb kPlayLine{0, 255, 0};

// A bar of an assignment on the time line, clipped to it: from `left` to `right`
// (excluded), or nothing when none of it is shown.
struct BarSpan {
    int left = 0;
    int right = 0;
};

// The bar of the index-th source: from its start, or the time line's left edge when it
// starts before the first shown measure, to the next source's start, or past the right
// edge for the last one.
std::optional<BarSpan> sourceBar(Durad* music, const SoundLayout& layout, int track, int index);
// The bar of the index-th effect over its range.
std::optional<BarSpan> effectBar(Durad* music, const SoundLayout& layout, int track, int index);

// y of a note's dot inside its track row: four semitones a pixel, middle C at 8.
int noteDotOffset(int pitch);

SoundPicture buildSoundPicture(Durad* music, const SoundLayout& layout);

} // namespace orlim::sound
