#pragma once
// Where things go in the studio view, without Qt: its display settings and commands,
// the curve axes and value <-> y, ticks <-> x and grid snapping, the bands of the
// tracks with their flags (state, mute, solo, shown curves), the mute mask that Play
// uses, and the hit test. Everything reads the music through the engine's functions.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/views/common/ViewCommands.h"
#include "editor/views/common/ViewGeometry.h"
#include "engine/include/durad.h"

namespace orlim::studio {

using views::CommandResult;
using views::Operation;
using views::PixelRect;

inline constexpr int kPanelWidth = 230;    // the curve area starts here
inline constexpr int kTopStrip = 20;       // the legend and the ruler above the bands
inline constexpr int kCollapsedHeight = 20;
inline constexpr int kVerticalStripHeight = 58;

enum class Curve { Tempo, Loudness, PanX, PanY, PanZ };
inline constexpr int kCurveCount = 5;
inline constexpr std::array<Curve, kCurveCount> kCurves = {Curve::Tempo, Curve::Loudness, Curve::PanX,
                                                           Curve::PanY, Curve::PanZ};
constexpr int curveIndex(Curve curve) { return static_cast<int>(curve); }
constexpr bool isPan(Curve curve) { return curve >= Curve::PanX; }

struct Axis {
    int minimum = 0;
    int maximum = 0;
};

struct StudioSettings : views::ToolSettings {
    int bandHeight = 60; // 60..400 in steps of 10
    int scale = 2;       // pixels per tick, 1..10
    Curve selected = Curve::Loudness;
    std::array<Axis, kCurveCount> axes = {{{128, 12800}, {-4800, 4800}, {-32000, 32000}, {-32000, 32000},
                                           {-32000, 32000}}};

    const Axis& axis(Curve curve) const { return axes[static_cast<std::size_t>(curveIndex(curve))]; }
    Axis& axis(Curve curve) { return axes[static_cast<std::size_t>(curveIndex(curve))]; }
};

// Applies a tool-bar or zoom-strip command. A zoom step that is clamped changes nothing.
CommandResult applyStudioCommand(StudioSettings& settings, int command);

// A tempo axis is set in quarter notes per minute and kept in ticks per minute.
Axis tempoAxisFromQuarters(int lowerQuarters, int upperQuarters);

// y of a value inside a band from `top` to `bottom`, and the value at a y, clamped to
// the axis. Both truncate, so a value need not come back the same; a y comes back
// within a pixel.
int valueToY(int value, const Axis& axis, int top, int bottom);
int yToValue(int y, const Axis& axis, int top, int bottom);

// The status text of a pointer over the curve area.
std::string valueText(Curve curve, int value);
std::string statusText(Durad* music, int track, std::uint32_t tick, Curve curve, int value);

// Per track: the band state in bits 0..1, mute, solo and a show bit per curve.
using TrackFlags = std::uint16_t;
inline constexpr TrackFlags kNewTrackFlags = 0x1F0;
inline constexpr TrackFlags kMute = 0x4;
inline constexpr TrackFlags kSolo = 0x8;
enum class BandState { Normal = 0, Maximised = 1, Collapsed = 2 };
constexpr TrackFlags showBit(Curve curve) { return static_cast<TrackFlags>(0x10 << curveIndex(curve)); }

class TrackFlagList {
public:
    // New tracks get the flags of a track met for the first time.
    void extendTo(int trackCount);
    int size() const { return static_cast<int>(flags_.size()); }
    TrackFlags flags(int track) const { return flags_.at(static_cast<std::size_t>(track)); }

    BandState state(int track) const;
    void setState(int track, BandState state);
    bool muted(int track) const { return (flags(track) & kMute) != 0; }
    bool soloed(int track) const { return (flags(track) & kSolo) != 0; }
    bool shows(int track, Curve curve) const { return (flags(track) & showBit(curve)) != 0; }
    void toggleMute(int track);
    // Soloing a track ends every other solo; soloing it again ends its own.
    void toggleSolo(int track);
    void toggleShow(int track, Curve curve);

    // A byte per track and one more: 0 sounds, 255 is silent. With a solo only the
    // soloed track sounds; without one the muted tracks are silent. The flags are first
    // extended to the track count, so a mask can be built before the view ever painted.
    std::vector<std::uint8_t> muteMask(int trackCount);

private:
    TrackFlags& at(int track) { return flags_.at(static_cast<std::size_t>(track)); }
    std::vector<TrackFlags> flags_;
};

struct Band {
    int track = 0;
    int top = 0;
    int bottom = 0; // top + the height of its state
    BandState state = BandState::Normal;
    int height() const { return bottom - top; }
};

// The view laid out for one paint.
struct StudioLayout {
    int width = 0;  // the client's right edge R
    int height = 0; // the client's bottom edge B
    int scale = 2;
    int grid = 16;
    int firstTrack = 0;
    int firstMeasure = 0;
    int lastMeasure = 0;
    int trackCount = 0;
    std::vector<std::uint32_t> starts; // from the first shown measure to one past the last
    std::vector<Band> bands;           // the shown tracks, top to bottom

    std::uint32_t firstStart() const { return starts.front(); }
    std::int64_t xOfTick(std::uint32_t tick) const;
    const Band* bandAt(int y) const; // the band holding y strictly inside its edges
    const Band* bandOf(int track) const;
    int curveRight() const { return width - 20; }
};

StudioLayout layoutStudio(Durad* music, const StudioSettings& settings, TrackFlagList& flags, int firstMeasure,
                          int firstTrack, int width, int height);

// The tick under x, rounded to whole ticks and then to the grid inside its measure
// (a tie goes down); left of the curve area the first shown measure's start.
std::uint32_t snappedTick(Durad* music, const StudioLayout& layout, int x);

// What lies under a pointer.
enum HitKind : int {
    kHitNothing = -1,
    kHitLegend = 1,   // 1..5: the legend boxes, tempo to pan Z
    kHitCollapse = 6,
    kHitMaximise = 7,
    kHitMute = 8,
    kHitSolo = 9,
    kHitName = 10,
    kHitShow = 11,    // 11..15: a band's show boxes, tempo to pan Z
    kHitPoint = 21,   // a point of the selected curve
    kHitCurveArea = 22,
};

struct StudioHit {
    int kind = kHitNothing;
    std::uint32_t tick = 0; // snapped
    int track = -1;
    std::optional<std::uint32_t> pointPosition; // the selected curve's point in force at the tick
    int y = 0;
};

StudioHit hitTest(Durad* music, const StudioLayout& layout, const StudioSettings& settings, int x, int y);

// The first shown measure after a horizontal request: a line is one measure, a page
// the shown measures.
int scrollStudioMeasures(views::ScrollCode code, int firstMeasure, int thumb, const StudioLayout& layout);

} // namespace orlim::studio
