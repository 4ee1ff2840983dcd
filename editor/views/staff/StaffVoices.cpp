#include "editor/views/staff/StaffVoices.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace orlim::staff {
namespace {

// Plain values from a whole note (128 ticks) down to a 128th (1 tick).
constexpr int kPlainValues[] = {128, 64, 32, 16, 8, 4, 2, 1};

// Fills the gaps of a voice with rests, up to the measure's end.
Voice withRests(const Voice& chords, int measureLength)
{
    Voice filled;
    int at = 0;
    for (const VoiceEvent& chord : chords) {
        if (chord.start > at)
            filled.push_back({at, chord.start - at, {}, false, false});
        filled.push_back(chord);
        at = chord.start + chord.length;
    }
    if (at < measureLength)
        filled.push_back({at, measureLength - at, {}, false, false});
    return filled;
}

// A continuation of `pitch` (in cents) at `time` among the pieces.
bool continues(const MeasureNote* pieces, int count, int pitch, std::uint32_t time)
{
    for (int i = 0; i < count; ++i)
        if (pieces[i].kind == 2 && pieces[i].pitch == pitch && static_cast<std::uint32_t>(pieces[i].time) == time)
            return true;
    return false;
}

} // namespace

std::vector<Voice> splitVoices(const MeasureNote* pieces, int count, std::uint32_t measureStart, int measureLength,
                               const MeasureNote* nextPieces, int nextCount)
{
    // Chords: pieces of one start and length that are tied alike (a tie belongs to
    // every head of its chord).
    std::map<std::tuple<int, int, bool, bool>, VoiceEvent> chords;
    for (int i = 0; i < count; ++i) {
        const MeasureNote& piece = pieces[i];
        if (piece.kind == 1 || piece.length <= 0)
            continue;
        const int start = std::clamp(piece.time - static_cast<std::int32_t>(measureStart), 0, measureLength);
        const int length = std::min(piece.length, measureLength - start);
        if (length <= 0)
            continue;
        const bool tiedIn = piece.kind == 2;
        // A note that began earlier and fills the measure says no more than that.
        const bool tiedOver = piece.kind == 4 ||
                              (tiedIn && start + length == measureLength &&
                               continues(nextPieces, nextCount, piece.pitch, measureStart + static_cast<std::uint32_t>(measureLength)));
        VoiceEvent& chord = chords[{start, -length, tiedIn, tiedOver}];
        chord.start = start;
        chord.length = length;
        chord.pitches.push_back(piece.pitch / 100);
        chord.tiedIn = tiedIn;
        chord.tiedOver = tiedOver;
    }

    std::vector<Voice> voices;
    for (auto& entry : chords) {
        VoiceEvent& chord = entry.second;
        auto voice = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) {
            return v.back().start + v.back().length <= chord.start;
        });
        if (voice == voices.end() && static_cast<int>(voices.size()) < kMaxVoices) {
            voices.push_back({chord});
            continue;
        }
        if (voice == voices.end()) {
            voice = std::min_element(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
                return a.back().start + a.back().length < b.back().start + b.back().length;
            });
            VoiceEvent& cut = voice->back();
            if (cut.start == chord.start) {
                // Same start, another length: the shorter joins the longer's chord.
                cut.pitches.insert(cut.pitches.end(), chord.pitches.begin(), chord.pitches.end());
                continue;
            }
            cut.length = chord.start - cut.start;
            cut.tiedOver = false;
        }
        voice->push_back(chord);
    }
    if (voices.empty())
        return {withRests({}, measureLength)};
    for (Voice& voice : voices)
        voice = withRests(voice, measureLength);
    return voices;
}

std::vector<WrittenValue> writtenValues(int length)
{
    std::vector<WrittenValue> values;
    while (length > 0) {
        for (int plain : kPlainValues) {
            const int dotted = plain + plain / 2;
            if (plain > 1 && dotted <= length && plain < 128) {
                values.push_back({dotted, true});
                length -= dotted;
                break;
            }
            if (plain <= length) {
                values.push_back({plain, false});
                length -= plain;
                break;
            }
        }
    }
    return values;
}

} // namespace orlim::staff
