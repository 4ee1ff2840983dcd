#pragma once
// The sound view's mouse, without Qt: presses, drags, releases and double clicks
// turned into the engine's source and effect edits, open and closed rows, and requests
// for what the view asks the user. A plug-in is picked and set up through the host's
// functions, so tests can answer them. Every edit of the music is one gesture function
// and one step of the music's history. While music plays nothing is changed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/plugins/PluginRegistry.h"
#include "editor/views/sound/SoundLayout.h"

namespace orlim::sound {

// What the view asks of the user on the input's behalf.
struct SoundHost {
    // A registered library of the kind, or nothing on Cancel.
    std::function<std::optional<std::string>(plugins::PluginKind)> pickPlugin;
    // The library's setup for `current` (or null for a new record): its record, or
    // nothing when the user cancelled or the library failed (it has said why).
    std::function<std::optional<std::vector<std::uint8_t>>(std::string_view fileName, plugins::PluginKind,
                                                           const void* current, int track, std::uint32_t tick)>
        setupPlugin;
    // Tells the user why an edit was refused.
    std::function<void(const std::string&)> tell;
};

enum class PointerShape { Arrow, Pencil, Hand, Drag, Resize, Eraser };

struct PointerFeedback {
    PointerShape shape = PointerShape::Arrow;
    std::optional<std::string> status; // "measure:beat:tick" for the status bar
};

enum class DoubleClickRequest { None, RenameTrack, PlacePosition };
struct DoubleClickOutcome {
    bool repaint = false;
    DoubleClickRequest request = DoubleClickRequest::None;
    int track = -1;
    std::uint32_t tick = 0;
};

class SoundInput {
public:
    SoundInput(Durad* music, SoundSettings& settings, TrackOpenList& open, SoundHost host)
        : music_(music), settings_(settings), open_(open), host_(std::move(host))
    {
    }

    // Each answers true when the view should repaint.
    bool press(const SoundLayout& layout, int x, int y);
    bool release(const SoundLayout& layout, int x, int y);
    PointerFeedback move(const SoundLayout& layout, int x, int y, bool buttonDown);
    DoubleClickOutcome doubleClick(const SoundLayout& layout, int x, int y);

private:
    // The gestures that edit the music.
    void deleteAssignment(const SoundHit& hit);
    void addSource(const SoundHit& hit);
    void addEffect(const SoundHit& hit);
    void moveSource(const SoundHit& from, std::uint32_t tick);
    void moveEffect(const SoundHit& from, std::uint32_t tick);
    void resizeEffect(const SoundHit& from, std::uint32_t tick);
    // Writes a new start into an assignment the engine holds, as one step.
    template <typename Entry>
    void moveStart(Entry* entry, int track, std::uint32_t tick);
    void reEditSource(const SoundHit& hit);
    void reEditEffect(const SoundHit& hit);

    // The shape of a drag of the pressed bar over `over`, or nothing when it is not
    // a place to drop it.
    std::optional<PointerShape> dragShape(const SoundHit& over) const;
    std::string positionText(std::uint32_t tick) const;

    Durad* music_;
    SoundSettings& settings_;
    TrackOpenList& open_;
    SoundHost host_;
    SoundHit pressed_;
    bool dragBegun_ = false;
};

} // namespace orlim::sound
