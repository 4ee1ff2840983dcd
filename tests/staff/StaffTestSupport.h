#pragma once
// Builders for the staff tests: measure lists in memory and small musics through the
// engine's functions.

#include <memory>
#include <vector>

#include "editor/views/staff/StaffNotation.h"
#include "engine/include/durad.h"

namespace orlim::testing {

struct Piece {
    int time;
    int pitch; // semitone
    int length;
    int kind = 0;
};

// Prepares one measure starting at tick 0 under a fixed clef, at scale 1.
inline std::vector<staff::StaffEntry> prepare(const std::vector<Piece>& pieces, int key = 0, int clefKind = 0,
                                              int step = 4)
{
    std::vector<MeasureNote> notes;
    for (const Piece& p : pieces) {
        MeasureNote note{};
        note.time = p.time;
        note.pitch = p.pitch * 100;
        note.length = p.length;
        note.kind = p.kind;
        notes.push_back(note);
    }
    Clef clef;
    clef.key = static_cast<std::int8_t>(key);
    clef.clef = static_cast<std::uint8_t>(clefKind);
    return staff::prepareMeasureList(notes.data(), static_cast<int>(notes.size()), 0, step, 1,
                                     [&clef](std::uint32_t) { return &clef; });
}

struct MusicDeleter {
    void operator()(Durad* music) const { musDeleteDurad(music); }
};
using Music = std::unique_ptr<Durad, MusicDeleter>;

// A music of `tracks` empty tracks without a notify window.
inline Music makeMusic(int tracks = 1)
{
    Music music(musCreateDurad(nullptr));
    for (int t = 1; t < tracks; ++t)
        musInsertTrack(music.get(), t, "");
    return music;
}

} // namespace orlim::testing
