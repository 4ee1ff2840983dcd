#pragma once
// Random edit sequences from a fixed seed, for property tests. The generator draws the
// edits; an `Api` applies them, either through the model's editing operations
// (ModelEdits below) or through the exported functions, so that both layers meet the
// same sequences. Positions gather on a coarse grid so that edits often meet each other.

#include "engine/model/Durad.h"
#include "tests/model/ModelTestHelpers.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace orlim::testing {

// What an Api offers besides the editing operations named like the model's.
//   int noteCount(Durad&, int track);
//   const Note* noteAt(Durad&, int track, int index): its position and pitch are read;
//   void changeTrackInPlace(Durad&, int track, uint32 position, draw): moves the loudness
//       point in force (unless it is the first) to draw() + 1, then the source in force
//       (if any) to draw(), and marks the track changed.
//   void changeMusicInPlace(Durad&, uint32 position, int beatTicks, draw): gives the Beat in
//       force beatTicks, moves the tempo point in force (unless first) to draw() + 1, and
//       marks the music changed.
//   measureTable, noteAtOrAfter (of the first track), timeOfPosition, positionOfTime:
//       lookups that change nothing.
template <class Api>
class RandomEditor {
public:
    explicit RandomEditor(unsigned seed)
        : random_(seed)
    {
    }

    // Applies one random edit to `durad` (with `other` as a second Durad for track
    // copies) and returns its name.
    std::string edit(Durad& durad, Durad& other)
    {
        const int tracks = Api::trackCount(durad);
        const int t = pick(-1, tracks);
        const std::uint32_t p = position();
        const std::function<std::uint32_t()> draw = [this] { return position(); };
        switch (pick(0, 27)) {
        case 0:
        case 1:
            Api::insertNote(durad, t, p, pick(40, 80), pick(-2, 300));
            return "insert note";
        case 2:
            Api::deleteNote(durad, t, p, pick(40, 80));
            return "delete note";
        case 3:
            if (const int count = Api::noteCount(durad, t); count > 0) {
                const Note* n = Api::noteAt(durad, t, pick(0, count - 1));
                Api::modifyNote(durad, t, n->position, n->pitch, pick(0, 3) ? position() : kKeep,
                                pick(-1, 80), pick(-1, 200));
            }
            return "modify note";
        case 4:
            Api::insertClef(durad, t, p, pick(0, 9), pick(-7, 7));
            return "insert clef";
        case 5:
            Api::deleteClef(durad, t, p);
            return "delete clef";
        case 6:
            Api::insertLoud(durad, t, p, pick(-9600, 9600));
            return "insert loudness";
        case 7:
            Api::deleteLoud(durad, t, p);
            return "delete loudness";
        case 8:
            Api::insertPano(durad, t, p, pick(-100, 100), pick(-100, 100), pick(-100, 100));
            return "insert pan";
        case 9:
            Api::deletePano(durad, t, p);
            return "delete pan";
        case 10:
            Api::insertTempo(durad, p, pick(0, 8000));
            return "insert tempo";
        case 11:
            Api::deleteTempo(durad, p);
            return "delete tempo";
        case 12:
            Api::insertBeat(durad, p, pick(0, 7), 1 << pick(2, 6));
            return "insert beat";
        case 13:
            Api::deleteBeat(durad, p);
            return "delete beat";
        case 14: {
            const auto record = sourceRecord(p, static_cast<std::uint8_t>(pick(0, 255)),
                                             static_cast<std::uint16_t>(pick(70, 120)));
            Api::insertSource(durad, t, record.data());
            return "insert source";
        }
        case 15: {
            const auto record = effectRecord(p, position(), static_cast<std::uint8_t>(pick(0, 255)),
                                             static_cast<std::uint16_t>(pick(70, 150)));
            Api::insertEffect(durad, t, record.data());
            return "insert effect";
        }
        case 16:
            Api::deleteSource(durad, t, pick(-1, 3));
            Api::deleteEffect(durad, t, pick(-1, 3));
            return "delete entries";
        case 17:
            Api::insertTrack(durad, pick(-1, tracks + 1), "t");
            return "insert track";
        case 18:
            Api::deleteTrack(durad, pick(-1, tracks));
            return "delete track";
        case 19:
            Api::moveTrack(durad, pick(-1, tracks), pick(-1, tracks + 1));
            return "move track";
        case 20:
            Api::deleteBlock(durad, selection(tracks));
            return "delete block";
        case 21:
            Api::copyBlock(durad, selection(tracks));
            return "copy";
        case 22:
            Api::pasteBlock(durad, pick(0, tracks), position(), pick(0, 15));
            return "paste";
        case 23:
            Api::copyTrack(durad, t, other, pick(-1, Api::trackCount(other)));
            return "copy track out";
        case 24:
            Api::copyTrack(pick(0, 1) ? other : durad, pick(0, 2), durad, t);
            return "copy track in";
        case 25:
            Api::changeTrackInPlace(durad, t, p, draw);
            return "change a track in place";
        case 26:
            Api::changeMusicInPlace(durad, p, 1 << pick(2, 6), draw);
            return "change the music in place";
        default: {
            int last = pick(0, tracks + 2);
            Api::measureTable(durad, pick(-1, tracks), last, pick(-1, 3), pick(0, 12));
            Api::noteAtOrAfter(durad, p);
            Api::timeOfPosition(durad, p, pick(0, 239));
            Api::positionOfTime(durad, static_cast<std::uint32_t>(pick(0, 100000)));
            return "look up";
        }
        }
    }

private:
    static constexpr std::uint32_t kKeep = 0xFFFFFFFF; // keeps the note's position

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::uint32_t position()
    {
        if (pick(0, 9) == 0)
            return static_cast<std::uint32_t>(pick(0, 2000));
        return static_cast<std::uint32_t>(pick(0, 40) * 32);
    }

    Selection selection(int tracks)
    {
        const int first = pick(0, tracks - 1);
        const std::uint32_t start = position();
        return Selection{first, pick(first, tracks), pick(4000, 12700), pick(0, 8000),
                         static_cast<std::int32_t>(start), static_cast<std::int32_t>(start + position()),
                         pick(0, 15)};
    }

    std::mt19937 random_;
};

} // namespace orlim::testing
