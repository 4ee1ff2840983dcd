#pragma once
// One paint of the staff view, without Qt: the measures laid out, the notes of every
// shown track and measure prepared from one measure table, and the picture of it all
// (staves, labels, clefs, keys, meters, bar lines, notes, the ruler).

#include <cstdint>
#include <vector>

#include "editor/views/staff/StaffLayout.h"
#include "editor/views/staff/StaffNotation.h"
#include "editor/views/staff/StaffPicture.h"

namespace orlim::staff {

struct StaffScene {
    StaffSettings settings;
    StaffGeometry geometry;
    int firstTrack = 0;   // the first shown track, clamped to the music's tracks
    int trackCount = 0;
    int firstMeasure = 0;
    std::vector<MeasureSlot> measureSlots;
    // lists[k][i]: the entries of shown track firstTrack + k in slot i, for the tracks
    // whose band reaches into the window.
    std::vector<std::vector<std::vector<StaffEntry>>> lists;
    StaffPicture picture;

    // The centre line of a shown track's staff.
    int staffCentre(int shownIndex) const
    {
        const int band = settings.bandHeight();
        return kRulerHeight + shownIndex * band + band / 2;
    }
};

// Lays out and draws the view for a client area of `width` x `height` pixels.
StaffScene buildStaffScene(Durad* music, const StaffSettings& settings, int firstMeasure, int firstTrack,
                           int width, int height);

// The pieces of the picture, for the scene and for tests.
void drawClef(StaffPicture& picture, int clefKind, int x, int y0, int step);
void drawKeySignature(StaffPicture& picture, int clefKind, int key, int x, int y0, int step);
void drawSharp(StaffPicture& picture, int x, int y, int step);
void drawNatural(StaffPicture& picture, int x, int y, int step);
void drawFlat(StaffPicture& picture, int x, int y, int step);
// A slur or tie from (x1, y1) to (x2, y2), bulging down for a positive direction and
// up otherwise; nothing when the second point is not to the right of the first.
void drawSlur(StaffPicture& picture, int x1, int y1, int x2, int y2, int direction, int step);
// The entries of one measure list at note origin x0 and staff centre y0; `tieFrom` is
// where ties into the measure start for each entry (see the scene).
void drawMeasureList(StaffPicture& picture, std::vector<StaffEntry>& entries, int x0, int y0, int step,
                     const std::vector<int>& tieFrom);

} // namespace orlim::staff
