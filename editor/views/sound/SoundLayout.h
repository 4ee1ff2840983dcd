#pragma once
// Where things go in the sound view, without Qt: its tool-bar settings, the open and
// closed state of every track's rows, the rows of the tracks with their source and
// effect assignments, ticks <-> x with grid snapping, the hit test and the scroll
// rules. Everything reads the music through the engine's functions.

#include <cstdint>
#include <vector>

#include "editor/views/common/ViewCommands.h"
#include "editor/views/common/ViewGeometry.h"
#include "engine/include/durad.h"

namespace orlim::sound {

using views::CommandResult;
using views::Operation;

inline constexpr int kPanelWidth = 200; // the time line starts here
inline constexpr int kRowHeight = 20;
inline constexpr int kRulerHeight = 20;
inline constexpr int kIndent = 40;      // second-level rows
inline constexpr int kNameLeft = 80;    // a track row's name area runs to the time line
inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 8;
inline constexpr std::uint32_t kNewEffectTicks = 256; // an effect answered without a length

struct SoundSettings : views::ToolSettings {
    int scale = 2; // pixels per tick
};

// Applies a tool-bar command. A scale step that is clamped changes nothing.
CommandResult applySoundCommand(SoundSettings& settings, int command);

// Per track: open (its "Source:" and "Effect:" rows shown), and whether those rows
// show one row per assignment. New tracks start closed.
class TrackOpenList {
public:
    void extendTo(int trackCount);
    void closeAll();
    int size() const { return static_cast<int>(bits_.size()); }
    bool open(int track) const { return (bits(track) & kOpen) != 0; }
    bool sourcesOpen(int track) const { return (bits(track) & kSourcesOpen) != 0; }
    bool effectsOpen(int track) const { return (bits(track) & kEffectsOpen) != 0; }
    // Opens a closed track; closes an open one together with its sub-rows.
    void toggleTrack(int track);
    void toggleSources(int track);
    void toggleEffects(int track);

private:
    static constexpr std::uint8_t kOpen = 1;
    static constexpr std::uint8_t kSourcesOpen = 2;
    static constexpr std::uint8_t kEffectsOpen = 4;
    // A track not met yet is closed.
    std::uint8_t bits(int track) const;
    std::uint8_t& at(int track);
    std::vector<std::uint8_t> bits_;
};

// The rows one track takes, from its first row.
struct TrackBlock {
    int firstRow = 0;
    int sourceCount = 0;
    int effectCount = 0;
    bool open = false;
    bool sourcesOpen = false;
    bool effectsOpen = false;

    int shownSources() const { return open && sourcesOpen ? sourceCount : 0; }
    int shownEffects() const { return open && effectsOpen ? effectCount : 0; }
    int effectHeaderRow() const { return 2 + shownSources(); } // counted from the block's first row
    int rowCount() const { return open ? 3 + shownSources() + shownEffects() : 1; }
};

enum class RowKind { Track, SourceHeader, Source, EffectHeader, Effect };

struct Row {
    RowKind kind = RowKind::Track;
    int track = 0;
    int index = -1; // the assignment of a Source or Effect row
    int top = 0;
};

// The view laid out for one paint.
struct SoundLayout {
    int width = 0;  // the client's right edge
    int height = 0; // the client's bottom edge
    int scale = 2;
    int grid = 16;
    int firstRow = 0;
    int totalRows = 0;
    int firstMeasure = 0;
    int lastMeasure = 0;
    std::vector<std::uint32_t> starts; // from the first shown measure to one past the last
    std::vector<TrackBlock> blocks;    // every track
    std::vector<Row> rows;             // the shown rows, top to bottom

    std::uint32_t firstStart() const { return starts.front(); }
    int shownMeasures() const { return lastMeasure - firstMeasure + 1; }
    std::int64_t xOfTick(std::uint32_t tick) const;
    // The track whose block holds the row, or -1.
    int trackOfRow(int row) const;
};

SoundLayout layoutSound(Durad* music, const SoundSettings& settings, TrackOpenList& open, int firstMeasure,
                        int firstRow, int width, int height);

// The tick under x: left of the time line the first shown measure's start, otherwise
// the nearest grid step inside its measure (a tie goes down).
std::uint32_t snappedTick(Durad* music, const SoundLayout& layout, int x);

// What lies under a pointer.
enum HitKind : int {
    kHitNothing = -1,
    kHitTrackFolder = 1,
    kHitTrackName = 2,
    kHitTrackTime = 3,
    kHitSourceFolder = 4,
    kHitSourceHeaderTime = 5,
    kHitSourceRowTime = 6,
    kHitSourceBar = 7,       // a source row at or after its source's start
    kHitEffectFolder = 8,
    kHitEffectHeaderTime = 9,
    kHitEffectRowTime = 10,
    kHitEffectBar = 11,      // an effect row inside its effect's range
    kHitEffectEnd = 12,      // an effect row exactly at its effect's end
};

struct SoundHit {
    int kind = kHitNothing;
    std::uint32_t tick = 0; // snapped
    int track = -1;
    int source = -1;
    int effect = -1;
    bool ruler = false; // on the ruler right of the panel
};

SoundHit hitTest(Durad* music, const SoundLayout& layout, int x, int y);

// The first shown row after a vertical request: a line is one row, a page eight.
int scrollSoundRows(views::ScrollCode code, int firstRow, int thumb, const SoundLayout& layout);
// The first shown measure after a horizontal request: a page is the shown measures
// but one, and at least one.
int scrollSoundMeasures(views::ScrollCode code, int firstMeasure, int thumb, int maximum,
                        const SoundLayout& layout);

} // namespace orlim::sound
