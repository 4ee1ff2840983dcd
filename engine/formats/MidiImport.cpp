// Standard MIDI File import. The file is read into memory and walked with a cursor
// that never leaves its chunk; any event that would read past it ends the import
// with a message, keeping what was built so far.

#include "engine/formats/MidiImport.h"

#include "engine/formats/MidiLaws.h"
#include "engine/formats/MidiPresetFile.h"
#include "engine/model/Durad.h"
#include "engine/model/Editing.h"
#include "engine/model/List.h"
#include "engine/model/Timeline.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "plugin-api/Entries.h"
#include "plugin-api/Record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace orlim {
namespace {

// Messages the user sees; an ImportError points at one of them. A variable-length quantity longer
// than four bytes gives kUnsupported, and a chunk that does not start with "MTrk" gives kNoTrack.
constexpr const char* kOpenFailed = "Failed to open the file.";
constexpr const char* kNotMidi = "It's not a MID file!";
constexpr const char* kUnsupported = "Can't open the file in unsupported format!";
constexpr const char* kNoTrack = "Can't Find the track!";
constexpr const char* kCorrupted = "The file was corrupted!";

constexpr int kChannels = 16;
constexpr int kKeys = 128;
constexpr int kDrumChannel = 9;
// "MThd", the header length, format, chunk count and division take 4 + 4 + 2 + 2 + 2 = 14 bytes.
// run reads the format at offset 8, the chunk count at 10 and the division at 12.
constexpr std::size_t kHeaderSize = 14;
// The largest value an std::int16_t duration holds; clampDuration caps at it.
constexpr int kMaxDuration = 32767;
// postProcess stops adding bend points to a note once it holds more than this many.
constexpr std::size_t kMaxPortamentoPoints = 1000;

// A failed step carries the message the user sees.
struct ImportError {
    // Points at one of the constant messages above, so it never dangles.
    const char* text;
};

// Reads `count` bytes, most significant first. For example, {0x01, 0xE0} gives 480. A count of at
// most 4 fits the result.
std::uint32_t bigEndian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::int16_t clampDuration(double ticks)
{
    return static_cast<std::int16_t>(std::min<double>(ticks, kMaxDuration));
}

// Bytes of one chunk; every read is checked against the chunk's end.
class ChunkCursor {
public:
    // Keeps a reference to the file, which must outlive the cursor. `end` is already limited to
    // the file's size by readChunk.
    ChunkCursor(const std::vector<std::uint8_t>& file, std::size_t at, std::size_t end)
        : file_(file), at_(at), end_(end)
    {
    }

    bool atEnd() const { return at_ >= end_; }
    void skipToEnd() { at_ = end_; }

    // Gives nothing at the chunk's end and does not move.
    std::optional<std::uint8_t> byte()
    {
        if (at_ >= end_)
            return std::nullopt;
        return file_[at_++];
    }
    // Called only right after byte() succeeded, so that a running-status data byte is read again
    // as data.
    void stepBack() { --at_; }

    // Compares against the bytes left rather than computing at_ + count, so a huge count cannot
    // overflow. On failure the cursor stays where it was.
    bool skip(std::uint64_t count)
    {
        if (count > end_ - at_)
            return false;
        at_ += static_cast<std::size_t>(count);
        return true;
    }

    // A variable-length quantity of at most four bytes.
    std::optional<std::uint32_t> quantity(const char*& failure)
    {
        // Seven bits a byte, most significant first, while the high bit is set. For example, 0x81
        // 0x00 gives 128. Running out of bytes reports kCorrupted, and a fifth continuation byte
        // reports kUnsupported.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto next = byte();
            if (!next) {
                failure = kCorrupted;
                return std::nullopt;
            }
            value = value << 7 | (*next & 0x7F);
            if (!(*next & 0x80))
                return value;
        }
        failure = kUnsupported;
        return std::nullopt;
    }

    // Copies `length` bytes. If fewer remain, it gives nothing and leaves the cursor in place.
    std::optional<std::string> text(std::uint32_t length)
    {
        if (length > end_ - at_)
            return std::nullopt;
        std::string value(file_.begin() + static_cast<std::ptrdiff_t>(at_),
                          file_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
        at_ += length;
        return value;
    }

private:
    const std::vector<std::uint8_t>& file_;
    std::size_t at_;
    std::size_t end_;
};

// A bend as heard: the time in ticks and the offset that midi::bendCentsOfValue gives.
struct BendEvent {
    double time;
    int offset;
};

// Indexed by MIDI channel, which here is also the track index.
struct ChannelState {
    // Only data entries while RPN 0/0 is selected change this (see controller).
    int bendSensitivity = midi::kDefaultBendRange;
    // The last controller 7 value; controller 11 is scaled by it.
    int volume = 127;
    bool drums = false;
    // A program change or the first note has decided the channel's sound.
    bool programmed = false;
    // The track's source at 0 stands in for a program the file never sent.
    bool defaultSource = false;
    // Every bend of the channel across all chunks, turned into note portamento by postProcess.
    std::vector<BendEvent> bends;
};

// A key signature of the whole piece, given to every track.
struct PieceKey {
    // Set when the key came before tick 1; such a key overwrites the clef at 0 instead of adding
    // one.
    bool atStart;
    std::uint32_t position;
    int sharps;
};

// Where a note starts, in 1/240 tick, so that notes of one position order by delay.
std::uint64_t startOf(const Note& note)
{
    // For example, position 3 with delay 10 gives 730.
    return static_cast<std::uint64_t>(note.position) * 240 + note.delay;
}

// Builds a Durad from a MIDI file in one pass over its chunks. After the pass, postProcess gives
// durations and bends and tidy rounds the notes.
class MidiImporter {
public:
    // Holds references to the Durad and the file bytes, so both must outlive the importer.
    MidiImporter(Durad& durad, const std::vector<std::uint8_t>& file, std::string presetPath)
        : durad_(durad), file_(file), presetPath_(std::move(presetPath))
    {
    }

    std::optional<ImportError> run();

private:
    std::optional<ImportError> readChunk(int chunkIndex, std::size_t& at);
    std::optional<ImportError> event(ChunkCursor& cursor, int chunkIndex);
    std::optional<ImportError> channelMessage(ChunkCursor& cursor, std::uint8_t status);
    std::optional<ImportError> metaEvent(ChunkCursor& cursor);
    void controller(int channel, int number, int value);
    double convertDelta(std::uint32_t ticks);

    void noteOn(int key, int velocity);
    void noteOff(int key);
    void loudnessStep(int level);
    void panStep(int x);
    void endOpenNotes();
    void programChange(int channel, int program);
    void giveDefaultSource(int channel);
    void addTracksUpTo(int channel);
    void applyPieceKey(int track, const PieceKey& key);
    void pitchBend(int channel, int value);
    void tempoEvent(std::uint32_t microseconds);
    void timeSignature(int numerator, int exponent);
    void keySignature(int sharps);

    void postProcess();
    void tidy();
    void thinTempo();

    Track* currentTrack() const { return trackAt(durad_, current_); }
    // Whole ticks, truncated. readChunk keeps time_ below 2^32, so the value fits.
    std::uint32_t tick() const { return static_cast<std::uint32_t>(time_); }
    std::uint64_t subTicks() const;
    std::int16_t durationSince(std::uint64_t startSubTicks) const;
    // A division with its high bit clear counts ticks per quarter; with it set, SMPTE frames.
    bool countsInQuarters() const { return division_ != 0 && !(division_ & 0x8000); }

    Durad& durad_;
    const std::vector<std::uint8_t>& file_;
    std::string presetPath_;
    std::uint16_t format_ = 0;
    std::uint16_t division_ = 0;
    // -1 means outside any track, so names and texts go to the piece. Otherwise it is the track
    // index, set by channel messages and the channel prefix and advanced by end of track.
    int current_ = -1;
    // Starts as no status, so a data byte before any status byte is corruption.
    int runningStatus_ = -1;
    // No RPN is selected at the start. Only MSB and LSB both 0 let data entries change the bend
    // range. The pair is shared by all channels.
    int rpnMsb_ = 0xFFFF;
    int rpnLsb_ = 0xFFFF;
    std::array<ChannelState, kChannels> channels_;
    // In ticks, 32 to a quarter.
    double time_ = 0;
    // MIDI ticks from the chunk's start, while the division counts quarters: times
    // come from this sum, as a running sum of converted deltas drifts below whole
    // sub-ticks.
    std::uint64_t midiTicks_ = 0;
    // Kept so that tracks made later by addTracksUpTo get every piece key read so far.
    std::vector<PieceKey> pieceKeys_;
    // Clefs placed by a key of the whole piece; a track's own key at the same
    // position takes their place.
    std::vector<std::pair<int, std::uint32_t>> pieceClefs_; // track, position

    // Notes arrive mostly in time order, chords in any order of pitch: each track's
    // search for a new note's place starts after the note added last, or after one
    // before that note's position, when it can; and each track and key keeps its open
    // notes by position. So neither a note on nor a note off walks the whole track.
    struct SearchHints {
        // The note this channel added last.
        Note* last = nullptr;
        // A note at a position before that of `last`, kept while it still sorts before new notes.
        Note* beforeLastPosition = nullptr;
        // The loudness and pan points in force at the last step.
        LoudPoint* loudness = nullptr;
        PanoPoint* pan = nullptr;
    };
    // Notes order by position, then pitch. A null hint never sorts before. For example, a hint at
    // position 4, pitch 60 sorts before a note at 4, pitch 64.
    static bool sortsBefore(const Note* hint, const Note& note)
    {
        return hint && (hint->position < note.position || (hint->position == note.position && hint->pitch < note.pitch));
    }
    // The open notes of one track and key, by start; those before `first` are closed.
    // Being open is membership here, never a duration of 0: a note closed within the
    // tick it started in has that duration too. Empty until the key first sounds, so
    // an import allocates for what it uses.
    struct OpenNotes {
        std::vector<Note*> notes;
        std::size_t first = 0;

        bool empty() const { return first == notes.size(); }
        // Requires a non-empty list.
        Note* front() const { return notes[first]; }
        // Closing the earliest note only advances `first`, so it costs nothing. The vector is
        // cleared once every note is closed.
        void popFront()
        {
            if (++first == notes.size()) {
                notes.clear();
                first = 0;
            }
        }
        // upper_bound places a note after those of equal start, so notes of one start keep their
        // arrival order, and a note off closes the one that began first.
        void insert(Note* note)
        {
            const auto from = notes.begin() + static_cast<std::ptrdiff_t>(first);
            notes.insert(std::upper_bound(from, notes.end(), startOf(*note),
                                          [](std::uint64_t start, const Note* n) { return start < startOf(*n); }),
                         note);
        }
        bool contains(const Note* note) const
        {
            return std::find(notes.begin() + static_cast<std::ptrdiff_t>(first), notes.end(), note) != notes.end();
        }
        // Removes the note wherever it sits among the open ones; noteOff only ever closes the
        // front.
        void close(const Note* note)
        {
            const auto at = std::find(notes.begin() + static_cast<std::ptrdiff_t>(first), notes.end(), note);
            if (at != notes.end())
                notes.erase(at);
        }
        // Drops the closed notes from the front and restores the order of moved ones.
        void tidy()
        {
            // Called after endOpenNotes, which may have moved positions.
            notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(first));
            first = 0;
            std::stable_sort(notes.begin(), notes.end(),
                             [](const Note* a, const Note* b) { return startOf(*a) < startOf(*b); });
        }
    };
    // One list per track and key. The track must be below kChannels, since the vector holds
    // kChannels × kKeys lists.
    OpenNotes& openNotes(int track, int key)
    {
        return openNotes_[static_cast<std::size_t>(track * kKeys + key)];
    }
    std::array<SearchHints, kChannels> hints_{};
    // 16 × 128 lists, empty until used.
    std::vector<OpenNotes> openNotes_ = std::vector<OpenNotes>(kChannels * kKeys);
};

std::optional<ImportError> MidiImporter::run()
{
    // Too short to hold even the header's fields.
    if (file_.size() < kHeaderSize)
        return ImportError{kCorrupted};
    format_ = static_cast<std::uint16_t>(bigEndian(file_.data() + 8, 2));
    // The number of chunks the loop reads. It also sets how many tracks are kept below.
    const std::uint16_t tracks = static_cast<std::uint16_t>(bigEndian(file_.data() + 10, 2));
    division_ = static_cast<std::uint16_t>(bigEndian(file_.data() + 12, 2));

    // Makes kChannels tracks on an empty Durad, then drops tracks from the front until as many
    // remain as the header names chunks, at least one. Channels above that get tracks from
    // addTracksUpTo.
    clearDurad(durad_);
    {
        ListAppender<Track> appender(durad_.tracks);
        for (int i = trackCount(durad_); i < kChannels; ++i)
            appender.add(new Track);
    }
    while (trackCount(durad_) > std::max<int>(tracks, 1)) {
        Track* first = durad_.tracks;
        durad_.tracks = first->next;
        delete first;
    }

    // Chunks are read from right after the fixed-size header.
    std::size_t at = kHeaderSize;
    // Format 1 passes the chunk index; format 0 passes -1, so that every event of its single chunk
    // starts outside any track.
    for (int chunk = 0; chunk < tracks; ++chunk)
        if (auto error = readChunk(format_ == 1 ? chunk : -1, at))
            return error;

    // postProcess reads note starts and lengths as the chunks gave them, so it runs before tidy
    // moves them.
    postProcess();
    tidy();
    return std::nullopt;
}

std::optional<ImportError> MidiImporter::readChunk(int chunkIndex, std::size_t& at)
{
    if (file_.size() - at < 8 || bigEndian(file_.data() + at, 4) != 0x4D54726B) // "MTrk"
        return ImportError{kNoTrack};
    // Read as 64-bit so that start + length cannot wrap.
    const std::uint64_t length = bigEndian(file_.data() + at + 4, 4);
    const std::size_t start = at + 8;
    // A chunk that claims more than the file holds is read as far as the file goes,
    // keeping its events, and then reported as corruption.
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(start + length, file_.size()));
    const bool cutShort = end < start + length;
    // The next chunk starts at this chunk's end, even when its events stop early.
    at = end;

    ChunkCursor cursor(file_, start, end);
    // Delta times restart at 0 in every chunk.
    time_ = 0;
    midiTicks_ = 0;
    while (!cursor.atEnd()) {
        const char* failure = kUnsupported;
        const auto delta = cursor.quantity(failure);
        if (!delta)
            return ImportError{kUnsupported};
        // For example, with division 480, 240 MIDI ticks give 240 × 32 / 480 = 16 ticks.
        if (countsInQuarters()) {
            midiTicks_ += *delta;
            time_ = static_cast<double>(midiTicks_) * 32 / division_;
        } else {
            time_ += convertDelta(*delta);
        }
        // Keeps tick() within 32 bits.
        if (time_ >= 4294967296.0)
            return ImportError{kCorrupted};
        if (auto error = event(cursor, chunkIndex))
            return error;
    }
    if (cutShort)
        return ImportError{kCorrupted};
    return std::nullopt;
}

// Where the chunk has got in 1/240 tick, truncated.
std::uint64_t MidiImporter::subTicks() const
{
    // kExactDivision is 32 × 240 sub-ticks a quarter, so this is exact before truncation. For
    // example, with division 480, 100 MIDI ticks give 100 × 7680 / 480 = 1600, which is position
    // 6, delay 160.
    if (countsInQuarters())
        return midiTicks_ * midi::kExactDivision / division_;
    return static_cast<std::uint64_t>(time_ * midi::kSubTicks);
}

// Whole ticks from a start (in 1/240 tick) to where the chunk has got, truncated.
std::int16_t MidiImporter::durationSince(std::uint64_t startSubTicks) const
{
    // Frame-based time has no exact sum, so the difference is taken in floating point.
    if (!countsInQuarters())
        return clampDuration(time_ - startSubTicks / static_cast<double>(midi::kSubTicks));
    // Both sides are scaled by `division_` so the subtraction stays in integers. For example, with
    // division 480, a start at 1600 and 220 MIDI ticks: (1689600 − 768000) / (480 × 240) = 8
    // ticks.
    const std::uint64_t now = midiTicks_ * midi::kExactDivision;
    const std::uint64_t start = startSubTicks * division_;
    // An off at or before the start gives 0.
    if (now <= start)
        return 0;
    return clampDuration(static_cast<double>((now - start) / (static_cast<std::uint64_t>(division_) * midi::kSubTicks)));
}

double MidiImporter::convertDelta(std::uint32_t ticks)
{
    // A division of 0 leaves every event at time 0.
    if (division_ == 0)
        return 0;
    if (!(division_ & 0x8000))
        return ticks * 32.0 / division_;
    // The high byte is minus the frames per second as a signed byte, the low byte the ticks per
    // frame. For example, 0xE728 is 25 frames of 40 ticks, so 1000 ticks make one second.
    const int framesPerSecond = -static_cast<std::int8_t>(division_ >> 8);
    const int ticksPerFrame = division_ & 0xFF;
    if (ticksPerFrame == 0 || framesPerSecond <= 0)
        return 0;
    const double seconds = static_cast<double>(ticks) / ticksPerFrame / framesPerSecond;
    // The tempo in force where the music has got to.
    const double tempo = tempoInForce(durad_, tick())->tempo;
    return seconds / 60.0 * tempo;
}

std::optional<ImportError> MidiImporter::event(ChunkCursor& cursor, int chunkIndex)
{
    // In the first chunk of a format 1 file, or in format 0, each event starts outside any track,
    // so its meta events belong to the piece. In later chunks current_ carries over between
    // events.
    if (chunkIndex < 1)
        current_ = -1;
    const auto first = cursor.byte();
    if (!first)
        return ImportError{kCorrupted};
    std::uint8_t status = *first;
    // A data byte where a status byte should be reuses the last channel status; meta and system
    // events cannot run. The byte is put back so that channelMessage reads it as data.
    if (status < 0x80) {
        if (runningStatus_ < 0x80 || runningStatus_ > 0xEF)
            return ImportError{kCorrupted};
        status = static_cast<std::uint8_t>(runningStatus_);
        cursor.stepBack();
    }
    // Also set for meta and system events, so a data byte after one of them is corruption.
    runningStatus_ = status;

    if (status <= 0xEF)
        return channelMessage(cursor, status);
    if (status == 0xFF)
        return metaEvent(cursor);
    // System exclusive bodies are skipped by their length. Other system statuses read no bytes.
    if (status == 0xF0 || status == 0xF7) {
        const char* failure = kCorrupted;
        const auto length = cursor.quantity(failure);
        if (!length)
            return ImportError{failure};
        if (!cursor.skip(*length))
            return ImportError{kCorrupted};
    }
    return std::nullopt;
}

std::optional<ImportError> MidiImporter::channelMessage(ChunkCursor& cursor, std::uint8_t status)
{
    const int channel = status & 0x0F;
    const int kind = status & 0xF0;
    // Program change and channel pressure carry one data byte; the other channel messages carry
    // two.
    const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    int data[2] = {0, 0};
    for (int i = 0; i < dataBytes; ++i) {
        const auto value = cursor.byte();
        if (!value || *value >= 0x80)
            return ImportError{kCorrupted};
        data[i] = *value;
    }

    // A channel message belongs to the channel's track, whatever chunk it is in.
    current_ = channel;
    addTracksUpTo(channel);

    switch (kind) {
    case 0x90:
        // A note on with velocity 0 is a note off.
        if (data[1] > 0)
            noteOn(data[0], data[1]);
        else
            noteOff(data[0]);
        break;
    case 0x80:
        noteOff(data[0]);
        break;
    case 0xB0:
        controller(channel, data[0], data[1]);
        break;
    case 0xC0:
        programChange(channel, data[0]);
        break;
    case 0xE0:
        // The 14-bit value sends its low seven bits first.
        pitchBend(channel, data[1] * 128 + data[0]);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// For example, with 3 tracks and channel 5, tracks 3, 4 and 5 are appended, and each gets every
// piece key so far.
void MidiImporter::addTracksUpTo(int channel)
{
    const int before = trackCount(durad_);
    if (before > channel)
        return;
    {
        ListAppender<Track> appender(durad_.tracks);
        for (int index = before; index <= channel; ++index)
            appender.add(new Track);
    }
    for (int index = before; index <= channel; ++index)
        for (const PieceKey& key : pieceKeys_)
            applyPieceKey(index, key);
}

void MidiImporter::noteOn(int key, int velocity)
{
    Track* track = currentTrack();
    if (!track)
        return;
    // A note before any program change gets the General MIDI default (see giveDefaultSource).
    if (!channels_[static_cast<std::size_t>(current_)].programmed)
        giveDefaultSource(current_);
    auto* note = new Note;
    const std::uint64_t start = subTicks();
    note->position = static_cast<std::uint32_t>(start / midi::kSubTicks);
    note->delay = static_cast<std::uint8_t>(start % midi::kSubTicks);
    note->pitch = static_cast<std::int8_t>(key);
    // The velocity goes through the level law as a ratio of 127.
    note->loudness = static_cast<std::int16_t>(midi::levelOfRatio(velocity / 127.0));
    // Duration 0 while open; being open is membership in the open notes.
    note->duration = 0;
    SearchHints& hints = hints_[static_cast<std::size_t>(current_)];
    // The search for the note's place starts at the latest hint that sorts before it, or else at
    // the track's head.
    Note** from = &track->notes;
    if (sortsBefore(hints.last, *note))
        from = &hints.last->next;
    else if (sortsBefore(hints.beforeLastPosition, *note))
        from = &hints.beforeLastPosition->next;
    // A note the list does not take is not counted as open.
    if (!linkNoteFrom(*track, note, from))
        return;
    durad_.changed = 1;
    // Once the notes move on to a later position, the last note becomes the hint before that
    // position. A hint that no longer sorts before the new note is dropped.
    if (hints.last && hints.last->position < note->position)
        hints.beforeLastPosition = hints.last;
    else if (!sortsBefore(hints.beforeLastPosition, *note))
        hints.beforeLastPosition = nullptr;
    hints.last = note;
    openNotes(current_, key).insert(note);
}

void MidiImporter::noteOff(int key)
{
    if (!currentTrack())
        return;
    OpenNotes& open = openNotes(current_, key);
    if (open.empty())
        return;
    Note* note = open.front();
    // An open note of this key may come from another chunk and start after the current time; such
    // an off is ignored.
    if (startOf(*note) > subTicks())
        return;
    // Closed even when the truncated duration is 0; post-processing gives it a length.
    note->duration = durationSince(startOf(*note));
    open.popFront();
}

void MidiImporter::controller(int channel, int number, int value)
{
    ChannelState& state = channels_[static_cast<std::size_t>(channel)];
    // Data entry 6 sets whole semitones and keeps the cents, entry 38 sets the cents. For example,
    // entry 6 with value 12 on a range of 200 gives 1200.
    const bool bendRange = rpnMsb_ == 0 && rpnLsb_ == 0;
    switch (number) {
    case 6:
        if (bendRange)
            state.bendSensitivity = value * 100 + state.bendSensitivity % 100;
        break;
    case 38:
        if (bendRange)
            state.bendSensitivity = state.bendSensitivity / 100 * 100 + value;
        break;
    case 100:
        rpnLsb_ = value;
        break;
    case 101:
        rpnMsb_ = value;
        break;
    case 7:
        state.volume = value;
        // Volume alone sets the level as value / 127.
        loudnessStep(midi::levelOfRatio(value / 127.0));
        break;
    case 11:
        // Expression is scaled by the channel's volume. For example, expression 64 at volume 100
        // gives a ratio of 64 / 127 × 100 / 127 ≈ 0.40.
        loudnessStep(midi::levelOfRatio(value / 127.0 * state.volume / 127.0));
        break;
    case 8:
    // Balance and pan both become the pan's x.
    case 10:
        panStep(midi::panXOfValue(value));
        break;
    default:
        // Controllers 120 to 126 with value 0 end the open notes of every track, not only this
        // channel's.
        if (number >= 120 && number <= 126 && value == 0)
            endOpenNotes();
        break;
    }
}

namespace {

// A point after the one in force, as the insertion of points places it; none at 0 or
// where the point in force already lies.
template <class Point>
Point* addAfter(Point*& head, Point* inForce, Point values)
{
    // The first point already covers 0, and a point at the position in force is changed in place
    // by the caller. In both cases it gives null and the caller keeps the point in force.
    if (values.position == 0 || values.position == inForce->position)
        return nullptr;
    auto* point = new Point(values);
    insertAfter(head, inForce, point);
    return point;
}

} // namespace

void MidiImporter::loudnessStep(int level)
{
    Track* track = currentTrack();
    if (!track)
        return;
    // Points lie on whole ticks.
    const std::uint32_t k = tick();
    LoudPoint*& hint = hints_[static_cast<std::size_t>(current_)].loudness;
    // The hint is used only when it lies at or before the tick, since the search walks forward
    // from it.
    LoudPoint* inForce = hint && hint->position <= k ? lastAtOrBefore(hint, k) : loudInForce(*track, k);
    // After a gap longer than the hold gap, the old level is held until a tick before the step,
    // instead of ramping from the old point. The exporter's isHeldValue recognizes such a point
    // and sends nothing for it.
    if (k - inForce->position > midi::kLoudnessHoldGap)
        if (LoudPoint* held = addAfter(track->loudPoints, inForce, LoudPoint{k - 1, inForce->loudness, nullptr}))
            inForce = held;
    // A second step within one tick replaces the first.
    if (inForce->position == k)
        inForce->loudness = static_cast<std::int16_t>(level);
    else if (LoudPoint* step = addAfter(track->loudPoints, inForce, LoudPoint{k, static_cast<std::int16_t>(level), nullptr}))
        inForce = step;
    hint = inForce;
}

void MidiImporter::panStep(int x)
{
    Track* track = currentTrack();
    if (!track)
        return;
    const std::uint32_t k = tick();
    PanoPoint*& hint = hints_[static_cast<std::size_t>(current_)].pan;
    PanoPoint* inForce = hint && hint->position <= k ? lastAtOrBefore(hint, k) : panoInForce(*track, k);
    // Like loudnessStep, but the gap is measured from time_, so a fraction of a tick counts toward
    // it.
    if (time_ - inForce->position > midi::kPanHoldGap)
        if (PanoPoint* held = addAfter(track->panoPoints, inForce, PanoPoint{k - 1, inForce->x, 0, 0, nullptr}))
            inForce = held;
    if (inForce->position == k)
        inForce->x = static_cast<std::int16_t>(x);
    else if (PanoPoint* step = addAfter(track->panoPoints, inForce, PanoPoint{k, static_cast<std::int16_t>(x), 0, 0, nullptr}))
        inForce = step;
    hint = inForce;
}

void MidiImporter::endOpenNotes()
{
    // Durations in ticks that are moved to the nearby rounder length, with the legato keeping the
    // note's sounding time. For example, 7.3 ticks give duration 7, which becomes 8 with legato
    // 912.
    static constexpr std::pair<int, int> kRounded[] = {{5, 4},   {7, 8},   {9, 8},   {11, 12},
                                                       {13, 12}, {15, 16}, {17, 16}, {23, 24},
                                                       {25, 24}, {31, 32}, {33, 32}};
    int index = 0;
    for (Track* track = durad_.tracks; track && index < kChannels; track = track->next, ++index) {
        // Only notes that start before the current time can be open.
        for (Note* note = track->notes; note && note->position < time_; note = note->next) {
            OpenNotes& open = openNotes(index, note->pitch);
            if (open.contains(note)) {
                open.close(note);
                // Measured from the note's exact start, delay included.
                const double sounding = time_ - (note->position + note->delay / 240.0);
                note->duration = clampDuration(sounding);
                note->legato = 1000;
                for (const auto& [from, to] : kRounded) {
                    if (note->duration == from) {
                        note->duration = static_cast<std::int16_t>(to);
                        note->legato = static_cast<std::int16_t>(sounding / to * 1000);
                        break;
                    }
                }
                // A start within 4 sub-ticks of the next tick moves onto that tick.
                if (note->delay > 235) {
                    note->delay = 0;
                    ++note->position;
                }
            }
            // Applies to every note visited, open or not.
            if (note->delay < 6)
                note->delay = 0;
        }
        // Positions may have moved; the next normalization restores the order.
        track->noteCursor = nullptr;
    }
    // Restores start order in every list after positions moved.
    for (OpenNotes& open : openNotes_)
        open.tidy();
}

void MidiImporter::programChange(int channel, int program)
{
    ChannelState& state = channels_[static_cast<std::size_t>(channel)];
    // Set even when the preset has no record, so the channel gets no default source later.
    state.programmed = true;
    // On the percussion channel any program means the drum kit.
    if (channel == kDrumChannel) {
        program = kDrumSlot;
        state.drums = true;
    }
    const auto record = lookUpPresetRecord(presetPath_, program);
    if (!record)
        return;
    // The program the file sends replaces the stand-in at the same start.
    Track* track = currentTrack();
    // Only the default source given at the first note is replaced, and only when the new record
    // starts where it does.
    if (state.defaultSource && track && track->sources &&
        track->sources->start() == readField<std::uint32_t>(record->data(), SourceEntryOffset::start)) {
        deleteSource(durad_, current_, 0);
        state.defaultSource = false;
    }
    insertSource(durad_, current_, record->data());
}

// A channel that plays before any program change sounds as General MIDI players
// make it sound: the drum kit on the percussion channel, program 0 elsewhere.
void MidiImporter::giveDefaultSource(int channel)
{
    ChannelState& state = channels_[static_cast<std::size_t>(channel)];
    state.programmed = true;
    int program = 0;
    if (channel == kDrumChannel) {
        program = kDrumSlot;
        state.drums = true;
    }
    auto record = lookUpPresetRecord(presetPath_, program);
    if (!record)
        return;
    // Starts at 0, so that the default covers the track from its beginning.
    writeField<std::uint32_t>(record->data(), SourceEntryOffset::start, 0);
    // Marked only when the source was actually inserted, so that programChange does not delete a
    // source that is not the default.
    state.defaultSource = insertSource(durad_, channel, record->data()) != 0;
}

void MidiImporter::pitchBend(int channel, int value)
{
    ChannelState& state = channels_[static_cast<std::size_t>(channel)];
    const int offset = midi::bendCentsOfValue(value, state.bendSensitivity);
    // A bend equal to the last one recorded, or to 0 before any, adds nothing.
    const int last = state.bends.empty() ? 0 : state.bends.back().offset;
    if (offset != last)
        state.bends.push_back({time_, offset});
}

std::optional<ImportError> MidiImporter::metaEvent(ChunkCursor& cursor)
{
    const auto type = cursor.byte();
    if (!type)
        return ImportError{kCorrupted};
    const char* failure = kCorrupted;
    const auto length = cursor.quantity(failure);
    if (!length)
        return ImportError{failure};
    // The whole body is read before the type is looked at, so unknown types are skipped whole.
    const auto body = cursor.text(*length);
    if (!body)
        return ImportError{kCorrupted};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(body->data());
    // Events addressed to a track that does not exist are dropped.
    Track* track = currentTrack();
    // Outside any track the texts and names are the piece's.
    const bool music = current_ < 0;

    switch (*type) {
    case 0x01:
        // One text event a line; the exporter splits the comment the same way.
        if (music)
            durad_.comment += *body + "\r\n";
        else if (track)
            track->comment += *body + "\r\n";
        break;
    case 0x02:
        durad_.copyright = *body;
        break;
    case 0x03:
        if (music)
            durad_.name = *body;
        else if (track)
            track->name = *body;
        break;
    case 0x04:
        // An instrument name goes before the track's comment.
        if (track)
            track->comment = *body + track->comment;
        break;
    case 0x20:
        // Any byte is taken, so a prefix above the last track sends the following events nowhere.
        if (*length == 1)
            current_ = bytes[0];
        break;
    case 0x2F:
        // The next chunk starts on the next track, and anything after end of track in this chunk
        // is skipped.
        ++current_;
        cursor.skipToEnd();
        break;
    case 0x51:
        // Three bytes of microseconds a quarter.
        if (*length == 3)
            tempoEvent(bigEndian(bytes, 3));
        break;
    case 0x58:
        // The numerator, then the power of two of the denominator; the clock bytes are ignored.
        if (*length == 4)
            timeSignature(bytes[0], bytes[1]);
        break;
    case 0x59:
        // The count of sharps, negative for flats; the mode byte is ignored.
        if (*length == 2)
            keySignature(static_cast<std::int8_t>(bytes[0]));
        break;
    default:
        break;
    }
    return std::nullopt;
}

void MidiImporter::tempoEvent(std::uint32_t microseconds)
{
    const int tempo = midi::tempoOfQuarter(microseconds);
    // A quarter the tempo law cannot express is dropped.
    if (tempo == 0)
        return;
    // Before tick 1 the first tempo point is changed rather than a second one added.
    if (time_ < 1) {
        durad_.tempoPoints->tempo = static_cast<std::uint16_t>(tempo);
        return;
    }
    const std::uint32_t k = tick();
    const TempoPoint* inForce = tempoInForce(durad_, k);
    // As with loudness, a tempo step after a long gap keeps the old tempo until a tick before it.
    if (time_ - inForce->position > midi::kTempoHoldGap)
        insertTempo(durad_, k - 1, inForce->tempo);
    insertTempo(durad_, k, tempo);
}

void MidiImporter::timeSignature(int numerator, int exponent)
{
    // A measure of no length cannot be stored.
    if (numerator == 0 || exponent > 7)
        return;
    // For example, exponent 2, a quarter, gives 32 ticks a beat, and exponent 3 gives 16.
    const int beatTicks = 128 >> exponent;
    if (time_ < 1) {
        durad_.beats->beats = static_cast<std::uint8_t>(numerator);
        durad_.beats->beatTicks = static_cast<std::uint8_t>(beatTicks);
        return;
    }
    insertBeat(durad_, tick(), numerator, beatTicks);
}

void MidiImporter::keySignature(int sharps)
{
    if (sharps < -7 || sharps > 7)
        return;
    // Outside any track (a format 0 file, the first chunk of a format 1 file) the key
    // is the piece's: every track has it, also those made later.
    if (current_ == -1) {
        // A key before tick 1 is marked to overwrite the clef at 0.
        const PieceKey key{time_ < 1, tick(), sharps};
        pieceKeys_.push_back(key);
        for (int index = 0; index < trackCount(durad_); ++index)
            applyPieceKey(index, key);
        return;
    }
    Track* track = currentTrack();
    if (!track)
        return;
    // Before tick 1 the key of the clef at 0 is changed rather than a clef added.
    if (time_ < 1) {
        clefInForce(*track, 0)->key = static_cast<std::int8_t>(sharps);
        return;
    }
    // A track's own key wins over the piece's at the same position.
    Clef* inForce = clefInForce(*track, tick());
    // The piece's clef at this tick, when a piece key placed one.
    const auto piece = std::find(pieceClefs_.begin(), pieceClefs_.end(), std::pair{current_, tick()});
    if (inForce && inForce->position == tick() && piece != pieceClefs_.end()) {
        inForce->key = static_cast<std::int8_t>(sharps);
        pieceClefs_.erase(piece);
        return;
    }
    // Otherwise the track gets a new clef of kind 0 at this tick.
    insertClef(durad_, current_, tick(), 0, sharps);
}

void MidiImporter::applyPieceKey(int index, const PieceKey& key)
{
    Track* track = trackAt(durad_, index);
    if (!track)
        return;
    // A piece key before tick 1 changes the clef at 0; a later one adds a clef there.
    Clef* inForce = clefInForce(*track, key.atStart ? 0 : key.position);
    if (key.atStart) {
        inForce->key = static_cast<std::int8_t>(key.sharps);
        return;
    }
    // Each track keeps its clef kind.
    if (insertClef(durad_, index, key.position, inForce->clef, key.sharps))
        pieceClefs_.emplace_back(index, key.position);
}

void MidiImporter::postProcess()
{
    int index = 0;
    for (Track* track = durad_.tracks; track && index < kChannels; track = track->next, ++index) {
        ChannelState& state = channels_[static_cast<std::size_t>(index)];
        if (state.drums) {
            // Drum notes with no length, or longer than 64 ticks, get 32.
            for (Note* note = track->notes; note; note = note->next)
                if (note->duration > 64 || note->duration == 0)
                    note->duration = 32;
        } else {
            // A note whose off came within the tick it started in still sounds.
            for (Note* note = track->notes; note; note = note->next)
                if (note->duration == 0 && !openNotes(index, note->pitch).contains(note))
                    note->duration = 1;
        }

        if (state.bends.empty())
            continue;
        // Each chunk restarts at time 0, so a channel's bends from several chunks are not in time
        // order.
        std::stable_sort(state.bends.begin(), state.bends.end(),
                         [](const BendEvent& a, const BendEvent& b) { return a.time < b.time; });
        for (Note* note = track->notes; note; note = note->next) {
            const double start = note->position + note->delay / 240.0;
            // Notes still open have no sounding time and get no bends.
            const double sounding = note->legato / 1000.0 * note->duration;
            if (sounding <= 0)
                continue;
            std::vector<CurvePoint> points(note->portamento, note->portamento + std::max<int>(note->portamentoCount, 0));
            // The first bend at or after the note's start.
            auto bend = std::lower_bound(state.bends.begin(), state.bends.end(), start,
                                         [](const BendEvent& e, double t) { return e.time < t; });
            for (; bend != state.bends.end() && bend->time <= start + sounding; ++bend) {
                if (points.size() > kMaxPortamentoPoints)
                    break;
                // Per mille of the sounding time. For example, a note at 10 sounding 4 ticks with
                // a bend at 11 gets x 250.
                const auto x = static_cast<std::int16_t>((bend->time - start) / sounding * 1000);
                // A note bent within it starts from the bend in force before it, at x 0.
                if (points.empty() && bend != state.bends.begin())
                    points.push_back({0, static_cast<std::int16_t>((bend - 1)->offset)});
                points.push_back({x, static_cast<std::int16_t>(bend->offset)});
            }
            setPortamento(*note, points.data(), static_cast<int>(points.size()));
        }
    }
}

// Ticks one past 0, 4, 8, 16, 32 and 64 in the beat. tidy moves a note starting there on a whole
// tick to sub-tick 239 of the tick before.
bool isNudgedTick(int tick)
{
    return tick == 1 || tick == 5 || tick == 9 || tick == 17 || tick == 33 || tick == 65;
}

// One less than a power of two, from 4 to 128. tidy lengthens such a duration by one and keeps the
// sounding time in the legato. For example, 7 becomes 8 with legato 875.
bool isRoundedDuration(int duration)
{
    return duration == 3 || duration == 7 || duration == 15 || duration == 31 || duration == 63 ||
           duration == 127;
}

// Splits a jump in loudness that would click at the note's start into a step just
// before the note. `inForce` is the loudness point in force at the note.
void smoothLoudnessJump(Track& track, Note& note, LoudPoint* inForce)
{
    // Looks at point pairs from the point in force up to 4 ticks past the note.
    for (LoudPoint* point = inForce;
         point && point->next && point->position <= note.position + 4; point = point->next) {
        LoudPoint* next = point->next;
        // Points at one position have no slope and would divide by zero.
        if (next->position <= point->position)
            continue;
        const double slope = std::abs(next->loudness - point->loudness) /
                             static_cast<double>(next->position - point->position);
        // At most 500 level units a tick counts as smooth.
        if (slope <= 500)
            continue;
        if (note.position == 0)
            return;
        if (point == track.loudPoints) {
            // The first point stays at 0; a copy of it takes its place before the note.
            auto* copy = new LoudPoint{note.position - 1, point->loudness, nullptr};
            insertAfter(track.loudPoints, point, copy);
        } else {
            // The jump moves so that it starts a tick before the note and lands on it. For
            // example, points at 10 (level 0) and 11 (level 800) with a note at 12 move to 11 and
            // 12.
            point->position = note.position - 1;
        }
        next->position = note.position;
        return;
    }
}

void MidiImporter::tidy()
{
    Track** link = &durad_.tracks;
    while (*link) {
        Track& track = **link;
        if (!track.notes) {
            // Tracks without notes are removed, but the last track stays.
            if (trackCount(durad_) > 1) {
                Track* gone = *link;
                *link = gone->next;
                delete gone;
                continue;
            }
            link = &track.next;
            continue;
        }
        int low = 0;
        int high = 0;
        for (const Note* note = track.notes; note; note = note->next) {
            low += note->pitch < 60;
            high += note->pitch > 60;
        }
        // Every clef of the track gets kind 1 when at least as many notes lie below pitch 60 as
        // above, else kind 0.
        for (Clef* clef = track.clefs; clef; clef = clef->next)
            clef->clef = low >= high ? 1 : 0;
        track.changed = 0;

        for (Note* note = track.notes; note; note = note->next) {
            MBT place{};
            fillMBT(durad_, note->position, place);
            // Delays snap to whole ticks first (above 220 to the next tick, below 20 to this one),
            // so that the nudge below sees the snapped start.
            if (note->delay > 220) {
                note->delay = 0;
                ++note->position;
            } else if (note->delay < 20) {
                note->delay = 0;
            }
            // Uses the tick within the beat of the position before rounding.
            if (note->delay == 0 && isNudgedTick(place.tick) && note->position > 0) {
                --note->position;
                note->delay = 239;
            }
            if (isRoundedDuration(note->duration)) {
                const int old = note->duration;
                note->duration = static_cast<std::int16_t>(old + 1);
                note->legato = static_cast<std::int16_t>(static_cast<double>(old) / note->duration * 1000);
            }
        }
        // Positions changed, so a cached note is no longer valid.
        track.noteCursor = nullptr;
        // Notes come in order, so the point in force moves forward from the last one,
        // whose path from the first point later notes share.
        LoudPoint* inForce = nullptr;
        std::uint32_t inForceAt = 0;
        for (Note* note = track.notes; note; note = note->next) {
            inForce = inForce && inForceAt <= note->position ? lastAtOrBefore(inForce, note->position)
                                                              : loudInForce(track, note->position);
            inForceAt = note->position;
            smoothLoudnessJump(track, *note, inForce);
        }
        link = &track.next;
    }
    // Tempo thinning and normalization run once all tracks are tidied.
    thinTempo();
    normalizeAll(durad_);
}

void MidiImporter::thinTempo()
{
    TempoPoint* before = durad_.tempoPoints;
    // Each step looks at three consecutive points.
    while (before && before->next && before->next->next) {
        TempoPoint* point = before->next;
        const TempoPoint* after = point->next;
        const double span = static_cast<double>(after->position) - before->position;
        const double offset = static_cast<double>(point->position) - before->position;
        const double line = span > 0 ? before->tempo + (after->tempo - before->tempo) * offset / span : before->tempo;
        // A middle point within kTempoThinGrid ticks of the one before and near the line through
        // its neighbours is dropped. The same `before` is then checked against its new neighbour,
        // undoing the exporter's ramp events every kTempoThinGrid ticks.
        if (offset < midi::kTempoThinGrid && std::abs(line - point->tempo) < midi::kTempoThinGrid) {
            removeAt(&before->next);
            // A removed point may be the cached one.
            durad_.tempoCursor = nullptr;
            continue;
        }
        before = point;
    }
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    FileReader file;
    if (!file.open(path))
        return false;
    bytes.resize(static_cast<std::size_t>(file.size()));
    // Keeps only the bytes actually read.
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return true;
}

} // namespace

bool importMidi(Durad& durad, const std::string& path, const std::string& presetPath)
{
    std::vector<std::uint8_t> file;
    if (!readWholeFile(path, file)) {
        messageBox(durad.notifyWindow, kOpenFailed);
        return false;
    }
    return importMidi(durad, file, path, presetPath);
}

bool importMidi(Durad& durad, const std::vector<std::uint8_t>& file, const std::string& path,
                const std::string& presetPath)
{
    // The header's first bytes must be "MThd".
    if (file.size() < 4 || bigEndian(file.data(), 4) != 0x4D546864) { // "MThd"
        messageBox(durad.notifyWindow, kNotMidi);
        return false;
    }
    if (file.size() < 10) {
        messageBox(durad.notifyWindow, kCorrupted);
        return false;
    }
    // Formats 0 and 1 only.
    const std::uint32_t format = bigEndian(file.data() + 8, 2);
    if (format > 1) {
        messageBox(durad.notifyWindow, kUnsupported);
        return false;
    }

    // Notifications stay off while the Durad is rebuilt and are turned back on before any message,
    // also on failure.
    setNotifyEnabled(durad, false);
    MidiImporter importer(durad, file, installedFilePath(presetPath));
    const auto error = importer.run();
    setNotifyEnabled(durad, true);
    // The Durad keeps what was built before the failure.
    if (error) {
        messageBox(durad.notifyWindow, error->text);
        return false;
    }
    // Only a successful import clears the changed flags and takes on the file's path.
    clearChanged(durad);
    durad.level = -500;
    durad.filePath = path;
    notifyLoaded(durad);
    return true;
}

} // namespace orlim
