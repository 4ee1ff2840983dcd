// Standard MIDI File export. Events are gathered per chunk with their absolute MIDI
// tick and a rank that orders events of one tick (a note ends before the next one of
// its key begins), then written with delta times.

#include "engine/formats/MidiExport.h"

#include "engine/formats/MidiLaws.h"
#include "engine/formats/MidiPresetFile.h"
#include "engine/model/Durad.h"
#include "platform/FileIO.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>

namespace orlim {
namespace {

constexpr int kDrumChannel = 9;
constexpr int kChannels = 16;
constexpr std::uint64_t kSub = midi::kSubTicks;

// A track's first program change comes before its names and keys: the importer makes
// a channel's track when it first hears from the channel.
enum Rank { kOpeningRank, kMetaRank, kNoteOffRank, kControlRank, kNoteOnRank };

struct Event {
    std::uint64_t tick;
    Rank rank;
    std::vector<std::uint8_t> bytes;
};

class Chunk {
public:
    void add(std::uint64_t tick, Rank rank, std::vector<std::uint8_t> bytes)
    {
        events_.push_back({tick, rank, std::move(bytes)});
    }
    void meta(std::uint64_t tick, std::uint8_t type, const std::string& data)
    {
        std::vector<std::uint8_t> bytes{0xFF, type};
        appendQuantity(bytes, static_cast<std::uint32_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        add(tick, kMetaRank, std::move(bytes));
    }
    void texts(std::uint8_t type, const std::string& text);

    // "MTrk", the length and the events in time order, closed by an end of track.
    void appendTo(std::vector<std::uint8_t>& file);

    static void appendQuantity(std::vector<std::uint8_t>& bytes, std::uint32_t value)
    {
        std::uint8_t groups[5];
        int count = 0;
        do {
            groups[count++] = value & 0x7F;
            value >>= 7;
        } while (value);
        while (count > 1)
            bytes.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
        bytes.push_back(groups[0]);
    }

private:
    std::vector<Event> events_;
};

void appendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A text of several lines as one text event a line: the importer joins them again,
// each followed by "\r\n".
void Chunk::texts(std::uint8_t type, const std::string& text)
{
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        meta(0, type, text.substr(from, stop - from));
        from = end == std::string::npos ? text.size() : end + 2;
    }
}

void Chunk::appendTo(std::vector<std::uint8_t>& file)
{
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
    });
    // A delta holds 28 bits; a longer silence is bridged by empty sequencer events,
    // which the importer skips.
    constexpr std::uint64_t kLongestDelta = 0x0FFFFFFF;
    std::vector<std::uint8_t> body;
    std::uint64_t at = 0;
    for (const Event& event : events_) {
        for (; event.tick - at > kLongestDelta; at += kLongestDelta) {
            appendQuantity(body, kLongestDelta);
            body.insert(body.end(), {0xFF, 0x7F, 0x00});
        }
        appendQuantity(body, static_cast<std::uint32_t>(event.tick - at));
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        at = event.tick;
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    appendBigEndian(file, static_cast<std::uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
}

std::uint64_t midiTick(std::uint32_t position, int subTicks = 0)
{
    return position * kSub + static_cast<std::uint64_t>(subTicks);
}

// A curve point as the exporter walks it: position and value.
struct CurveValue {
    std::uint32_t position;
    int value;
};

// True for a point that the importer makes itself: the old value held a tick before a
// step that lies more than `holdGap` ticks after the point before.
bool isHeldValue(const std::vector<CurveValue>& points, std::size_t i, int holdGap)
{
    if (i == 0 || i + 1 >= points.size())
        return false;
    const CurveValue& before = points[i - 1];
    const CurveValue& held = points[i];
    return held.value == before.value && points[i + 1].position == held.position + 1 &&
           points[i + 1].position - before.position > static_cast<std::uint32_t>(holdGap);
}

// Emits a curve so that the importer rebuilds it: the first value at its position;
// a point within `holdGap` ticks of the previous one as one event at its own
// position (the importer ramps to it from that point, or holds the old value a tick
// before it when farther); a longer ramp as events every kTempoThinGrid ticks on its
// line. A held value needs no event of its own.
void walkCurve(const std::vector<CurveValue>& points, int holdGap,
               const std::function<void(std::uint32_t, int)>& emit, bool emitsFirst = true)
{
    if (points.empty())
        return;
    if (emitsFirst)
        emit(points.front().position, points.front().value);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CurveValue& from = points[i - 1];
        const CurveValue& to = points[i];
        if (isHeldValue(points, i, holdGap))
            continue;
        const std::uint32_t span = to.position - from.position;
        if (span > static_cast<std::uint32_t>(holdGap) && to.value != from.value)
            for (std::uint32_t step = midi::kTempoThinGrid; step < span; step += midi::kTempoThinGrid)
                emit(from.position + step,
                     from.value + static_cast<int>(static_cast<std::int64_t>(to.value - from.value) * step / span));
        emit(to.position, to.value);
    }
}

// How long a note sounds in 1/240 tick. A legato below 1000 was truncated to per
// mille, so a length that falls short of a whole tick by less than that is the whole
// tick; never 0, so that the note ends after it begins.
std::uint64_t soundingSubTicks(const Note& note)
{
    const std::int64_t perMille = static_cast<std::int64_t>(note.duration) * note.legato; // ticks × 1000
    const std::int64_t whole = (perMille + 999) / 1000;
    std::int64_t sub = whole * 1000 - perMille < note.duration ? whole * static_cast<std::int64_t>(kSub)
                                                                : std::llround(perMille * 0.24);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(sub, 1));
}

// The ticks within a beat from which the importer moves a note a sub-tick earlier, to
// show it on the beat's subdivision.
bool isNudgedTick(std::uint32_t tick)
{
    return tick == 1 || tick == 5 || tick == 9 || tick == 17 || tick == 33 || tick == 65;
}

// The tick within its beat of a position.
std::uint32_t tickInBeat(const Durad& durad, std::uint32_t position)
{
    const Beat* inForce = durad.beats;
    for (const Beat* beat = durad.beats; beat && beat->position <= position; beat = beat->next)
        inForce = beat;
    if (!inForce || inForce->beatTicks == 0 || position < inForce->position)
        return position;
    return (position - inForce->position) % inForce->beatTicks;
}

// Where a note starts in the file, the importer's tidying undone: it moves a start a
// sub-tick before a nudged tick onto that tick's sub-tick 239, and a start just before
// a whole tick onto that tick, so such starts leave as what the importer read.
std::uint64_t startTick(const Durad& durad, const Note& note)
{
    const std::uint64_t exact = midiTick(note.position, note.delay);
    if (note.delay == kSub - 1 && isNudgedTick(tickInBeat(durad, note.position + 1)))
        return exact + 1;
    if (note.delay == 0 && note.position > 0 && isNudgedTick(tickInBeat(durad, note.position)))
        return exact - 1;
    return exact;
}

// Where in a note of `sounding` 1/240 ticks a bend goes that the importer places at
// `perMille` of it: in the middle of the stretch that truncates to that per mille, so
// that the importer's rounding in floating point cannot take it to the one before; at
// its start when the stretch is shorter than a sub-tick.
std::uint64_t bendOffset(int perMille, std::uint64_t sounding)
{
    const std::uint64_t first = (static_cast<std::uint64_t>(perMille) * sounding + 999) / 1000;
    const std::uint64_t middle = static_cast<std::uint64_t>(2 * perMille + 1) * sounding / 2000;
    return std::max(first, middle);
}

class MidiExporter {
public:
    MidiExporter(const Durad& durad, const MidiPreset& preset) : durad_(durad), preset_(preset) {}

    std::vector<std::uint8_t> run();

private:
    Chunk conductor();
    std::vector<Chunk> trackChunks(const Track& track, int channel);
    void programs(Chunk& chunk, const Track& track, int channel);
    void loudness(Chunk& chunk, const Track& track, int channel);
    void pan(Chunk& chunk, const Track& track, int channel);
    void notes(std::vector<Chunk>& chunks, const Track& track, int channel);
    bool isDrumTrack(const Track& track) const;

    const Durad& durad_;
    const MidiPreset& preset_;
};

bool MidiExporter::isDrumTrack(const Track& track) const
{
    return track.sources &&
           presetSlotOf(preset_, track.sources->entry.data(), track.sources->entry.length()) == kDrumSlot;
}

std::vector<std::uint8_t> MidiExporter::run()
{
    std::vector<bool> drums;
    for (const Track* track = durad_.tracks; track; track = track->next)
        drums.push_back(isDrumTrack(*track));
    const std::vector<int> channels = midiChannels(drums);

    std::vector<Chunk> chunks{conductor()};
    std::size_t index = 0;
    for (const Track* track = durad_.tracks; track; track = track->next, ++index)
        for (Chunk& chunk : trackChunks(*track, channels[index]))
            chunks.push_back(std::move(chunk));

    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    appendBigEndian(file, static_cast<std::uint32_t>(chunks.size()), 2);
    appendBigEndian(file, midi::kExactDivision, 2);
    for (Chunk& chunk : chunks)
        chunk.appendTo(file);
    return file;
}

// Outside any track the importer takes names and texts as the piece's.
Chunk MidiExporter::conductor()
{
    Chunk chunk;
    if (!durad_.name.empty())
        chunk.meta(0, 0x03, durad_.name);
    if (!durad_.copyright.empty())
        chunk.meta(0, 0x02, durad_.copyright);
    chunk.texts(0x01, durad_.comment);
    for (const Beat* beat = durad_.beats; beat; beat = beat->next) {
        int exponent = 0;
        while (exponent < 7 && (128 >> exponent) > beat->beatTicks)
            ++exponent;
        const int clocks = 24 * beat->beatTicks / 32; // MIDI clocks a beat, 24 to a quarter
        chunk.meta(midiTick(beat->position), 0x58,
                   std::string{static_cast<char>(beat->beats), static_cast<char>(exponent),
                               static_cast<char>(std::max(clocks, 1)), 8});
    }
    std::vector<CurveValue> tempos;
    for (const TempoPoint* point = durad_.tempoPoints; point; point = point->next)
        tempos.push_back({point->position, point->tempo});
    walkCurve(tempos, midi::kTempoHoldGap, [&chunk](std::uint32_t position, int tempo) {
        const std::uint32_t quarter = midi::quarterOfTempo(tempo);
        chunk.meta(midiTick(position), 0x51,
                   std::string{static_cast<char>(quarter >> 16), static_cast<char>(quarter >> 8),
                               static_cast<char>(quarter)});
    });
    return chunk;
}

std::vector<Chunk> MidiExporter::trackChunks(const Track& track, int channel)
{
    std::vector<Chunk> chunks(1);
    Chunk& chunk = chunks.front();
    // The prefix makes the track's names, texts and keys the channel's on import.
    chunk.meta(0, 0x20, std::string(1, static_cast<char>(channel)));
    if (!track.name.empty())
        chunk.meta(0, 0x03, track.name);
    chunk.texts(0x01, track.comment);
    for (const Clef* clef = track.clefs; clef; clef = clef->next)
        chunk.meta(midiTick(clef->position), 0x59, std::string{static_cast<char>(clef->key), 0});
    programs(chunk, track, channel);
    loudness(chunk, track, channel);
    pan(chunk, track, channel);
    notes(chunks, track, channel);
    return chunks;
}

void MidiExporter::programs(Chunk& chunk, const Track& track, int channel)
{
    const auto status = static_cast<std::uint8_t>(0xC0 | channel);
    if (!track.sources || track.sources->start() > 0)
        chunk.add(0, kOpeningRank, {status, 0});
    for (const SourceNode* source = track.sources; source; source = source->next) {
        const auto slot = presetSlotOf(preset_, source->entry.data(), source->entry.length());
        const int program = slot && *slot < kDrumSlot ? *slot : 0;
        const std::uint32_t start = source->start();
        chunk.add(midiTick(start), start == 0 ? kOpeningRank : kControlRank, {status, static_cast<std::uint8_t>(program)});
    }
}

void MidiExporter::loudness(Chunk& chunk, const Track& track, int channel)
{
    std::vector<CurveValue> points;
    for (const LoudPoint* point = track.loudPoints; point; point = point->next)
        points.push_back({point->position, point->loudness});
    const auto status = static_cast<std::uint8_t>(0xB0 | channel);
    int volume = 127;
    walkCurve(points, midi::kLoudnessHoldGap, [&](std::uint32_t position, int level) {
        const auto controllers = midi::controllersOfLevel(level, volume);
        if (controllers.volume != volume)
            chunk.add(midiTick(position), kControlRank, {status, 7, static_cast<std::uint8_t>(controllers.volume)});
        volume = controllers.volume;
        chunk.add(midiTick(position), kControlRank, {status, 11, static_cast<std::uint8_t>(controllers.expression)});
    });
}

// Only the left-right axis has a controller. A track that starts in the centre sends
// no first value, as the centre lies between two controller values and is where the
// importer starts.
void MidiExporter::pan(Chunk& chunk, const Track& track, int channel)
{
    std::vector<CurveValue> points;
    for (const PanoPoint* point = track.panoPoints; point; point = point->next)
        points.push_back({point->position, point->x});
    const auto status = static_cast<std::uint8_t>(0xB0 | channel);
    walkCurve(
        points, midi::kPanHoldGap,
        [&](std::uint32_t position, int x) {
            chunk.add(midiTick(position), kControlRank, {status, 10, static_cast<std::uint8_t>(midi::panValueOfX(x))});
        },
        points.empty() || points.front().value != 0);
}

// A note that begins while another of its key sounds goes into a chunk of its own
// for the same channel: a note-off names only the key, and the importer, which reads
// chunk after chunk, ends the earliest sounding note of the key in the chunk it reads.
void MidiExporter::notes(std::vector<Chunk>& chunks, const Track& track, int channel)
{
    std::vector<const Note*> byStart;
    int largestBend = 0;
    for (const Note* note = track.notes; note; note = note->next) {
        byStart.push_back(note);
        for (int i = 0; i < note->portamentoCount; ++i)
            largestBend = std::max(largestBend, std::abs(static_cast<int>(note->portamento[i].y)));
    }
    std::stable_sort(byStart.begin(), byStart.end(), [this](const Note* a, const Note* b) {
        return startTick(durad_, *a) < startTick(durad_, *b);
    });

    const auto control = static_cast<std::uint8_t>(0xB0 | channel);
    const int range = midi::bendRangeFor(largestBend);
    if (largestBend > 0) {
        // RPN 0/0 sets the range in semitones; the null RPN guards it from later data entries.
        for (const auto& [number, value] : {std::pair{101, 0}, {100, 0}, {6, range / 100}, {38, 0}, {101, 127}, {100, 127}})
            chunks[0].add(0, kControlRank, {control, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(value)});
    }
    const auto bendStatus = static_cast<std::uint8_t>(0xE0 | channel);
    int bend = 0;
    // Notes that bend together (a doubled line) send each bend once.
    std::set<std::pair<std::uint64_t, int>> sent;
    // Where the last note of each key ends, in each chunk of the track.
    std::vector<std::array<std::uint64_t, 128>> keyEnds(1, std::array<std::uint64_t, 128>{});
    auto bendTo = [&](std::uint64_t tick, int cents) {
        if (cents == bend)
            return;
        bend = cents;
        if (!sent.insert({tick, cents}).second)
            return;
        const int value = midi::bendValueOfCents(cents, range);
        // Bends are the channel's: they stay in its first chunk.
        chunks[0].add(tick, kControlRank,
                  {bendStatus, static_cast<std::uint8_t>(value & 0x7F), static_cast<std::uint8_t>(value >> 7)});
    };

    for (const Note* note : byStart) {
        const std::uint64_t start = startTick(durad_, *note);
        const std::uint64_t sounding = soundingSubTicks(*note);
        const auto key = static_cast<std::uint8_t>(std::clamp<int>(note->pitch, 0, 127));
        // The channel's bend is the note's pitch at its start before it sounds; the
        // importer takes that as the note's first point.
        const bool leads = note->portamentoCount > 0 && note->portamento[0].x == 0;
        bendTo(start > 0 ? start - 1 : 0, leads ? note->portamento[0].y : 0);
        for (int i = leads ? 1 : 0; i < note->portamentoCount; ++i) {
            const CurvePoint& point = note->portamento[i];
            bendTo(start + bendOffset(std::max<int>(point.x, 0), sounding), point.y);
        }
        std::size_t layer = 0;
        while (layer < keyEnds.size() && keyEnds[layer][key] > start)
            ++layer;
        if (layer == keyEnds.size()) {
            keyEnds.emplace_back();
            chunks.emplace_back().meta(0, 0x20, std::string(1, static_cast<char>(channel)));
        }
        keyEnds[layer][key] = start + sounding;
        Chunk& layerChunk = chunks[layer];
        layerChunk.add(start, kNoteOnRank,
                       {static_cast<std::uint8_t>(0x90 | channel), key,
                        static_cast<std::uint8_t>(midi::velocityOfLevel(note->loudness))});
        layerChunk.add(start + sounding, kNoteOffRank, {static_cast<std::uint8_t>(0x80 | channel), key, 0});
    }
}

} // namespace

std::vector<int> midiChannels(const std::vector<bool>& drumTracks)
{
    const auto firstDrum = std::find(drumTracks.begin(), drumTracks.end(), true);
    const auto before = static_cast<int>(std::count(drumTracks.begin(), firstDrum, false));
    const auto after = static_cast<int>(std::count(firstDrum, drumTracks.end(), false));
    const bool keepsOrder = before <= kDrumChannel && after <= kChannels - kDrumChannel - 1;
    std::vector<int> channels;
    int ordered = 0; // the k-th track that is not a drum track
    for (std::size_t index = 0; index < drumTracks.size(); ++index) {
        if (drumTracks[index]) {
            channels.push_back(kDrumChannel);
            continue;
        }
        const bool afterDrums = static_cast<std::ptrdiff_t>(index) > firstDrum - drumTracks.begin();
        if (keepsOrder && afterDrums) {
            channels.push_back(kDrumChannel + 1 + (ordered++ - before));
            continue;
        }
        const int turn = ordered++ % (kChannels - 1);
        channels.push_back(turn < kDrumChannel ? turn : turn + 1);
    }
    return channels;
}

std::vector<std::uint8_t> midiFileOf(const Durad& durad, const MidiPreset& preset)
{
    return MidiExporter(durad, preset).run();
}

bool exportMidi(const Durad& durad, const std::string& path, const std::string& presetPath)
{
    const std::vector<std::uint8_t> bytes = midiFileOf(durad, lookUpPreset(presetPath));
    FileWriter file;
    if (!file.create(path)) {
        messageBox(durad.notifyWindow, "Failed to open the file.");
        return false;
    }
    if (!file.write(bytes.data(), bytes.size()) || !file.commit()) {
        file.discard();
        messageBox(durad.notifyWindow, "Failed to write the file.");
        return false;
    }
    return true;
}

} // namespace orlim
