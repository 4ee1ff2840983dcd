/*
 * Reads a Standard MIDI File in two steps. readPlainMidi checks the header and refuses formats
 * above 1 and time-code divisions. It then walks each track chunk through a bounded Bytes reader
 * and readChunk, which turn the bytes into events with running status resolved. plainNotes turns
 * those events into notes in model ticks, pairing them by the rules in the header. One running
 * status is shared by all chunks of a file, and any failure leaves its reason in `error` and
 * returns nothing.
 */
#include "tests/support/PlainMidi.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <tuple>

namespace orlim::testing {
namespace {

// Bounded big-endian reader over bytes [at, end) of a vector it only refers to, so the vector must
// outlive it. Every read that would pass `end` returns false instead.
class Bytes {
public:
    Bytes(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t end)
        : bytes_(bytes), at_(at), end_(end)
    {
    }
    bool atEnd() const { return at_ >= end_; }
    bool byte(std::uint8_t& out)
    {
        if (at_ >= end_)
            return false;
        out = bytes_[at_++];
        return true;
    }
    // Reads `count` bytes as a big-endian number: 0x00 0x60 read as 2 bytes gives 96. On a short
    // read, `out` keeps the bytes read so far.
    bool number(int count, std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < count; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            out = out << 8 | b;
        }
        return true;
    }
    // Reads a variable-length number of at most four bytes, seven bits each, where a set high bit
    // means another byte follows: 0x81 0x00 gives 128. A fourth byte that still has its high bit
    // set fails.
    bool varLength(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            out = out << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool text(std::uint32_t length, std::string& out)
    {
        if (length > end_ - at_)
            return false;
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
        at_ += length;
        return true;
    }
    std::size_t at() const { return at_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
    std::size_t end_;
};

// Appends the channel and meta events of one chunk, with ticks summed from the chunk's start;
// system-exclusive data is read past and not kept. It succeeds at an end-of-track meta event,
// leaving any bytes after it unread, or at the end of the chunk.
bool readChunk(Bytes& in, int& running, std::vector<PlainMidiEvent>& events, std::string& error)
{
    std::uint64_t tick = 0;
    while (!in.atEnd()) {
        std::uint32_t delta = 0;
        if (!in.varLength(delta)) {
            error = "bad delta";
            return false;
        }
        tick += delta;
        PlainMidiEvent event;
        event.tick = tick;
        std::uint8_t status = 0;
        if (!in.byte(status)) {
            error = "cut event";
            return false;
        }
        std::uint8_t first = 0;
        bool haveFirst = false;
        // A byte below 0x80 is the first data byte of a message that reuses the last status, which
        // must be a channel status. After a meta or system-exclusive event `running` is 0xF0 or
        // above, so a data byte there is refused.
        if (status < 0x80) {
            if (running < 0x80 || running > 0xEF) {
                error = "data byte without running status";
                return false;
            }
            first = status;
            haveFirst = true;
            status = static_cast<std::uint8_t>(running);
        }
        running = status;
        event.status = status;
        if (status < 0xF0) {
            const int kind = status & 0xF0;
            // Program change and channel pressure carry one data byte; for them data2 stays 0.
            const int count = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            std::uint8_t data[2] = {0, 0};
            for (int i = 0; i < count; ++i) {
                if (i == 0 && haveFirst)
                    data[0] = first;
                else if (!in.byte(data[i])) {
                    error = "cut channel message";
                    return false;
                }
                if (data[i] >= 0x80) {
                    error = "data byte above 127";
                    return false;
                }
            }
            event.data1 = data[0];
            event.data2 = data[1];
            events.push_back(event);
        } else if (status == 0xFF) {
            std::uint32_t length = 0;
            if (!in.byte(event.data1) || !in.varLength(length) || !in.text(length, event.meta)) {
                error = "cut meta event";
                return false;
            }
            events.push_back(event);
            if (event.data1 == 0x2F)
                return true;
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            std::string skipped;
            if (!in.varLength(length) || !in.text(length, skipped)) {
                error = "cut system exclusive";
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::optional<PlainMidiFile> readPlainMidi(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    Bytes header(bytes, 0, bytes.size());
    std::uint32_t magic = 0, length = 0, format = 0, count = 0, division = 0;
    // The first chunk must carry the header id and a length of at least 6, enough for format,
    // chunk count and division.
    if (!header.number(4, magic) || magic != 0x4D546864 || !header.number(4, length) || length < 6 ||
        !header.number(2, format) || !header.number(2, count) || !header.number(2, division)) {
        error = "no header";
        return std::nullopt;
    }
    // A division with its top bit set is a time-code division. Refusing it and zero keeps the
    // conversion in plainNotes finite.
    if (format > 1 || division == 0 || (division & 0x8000)) {
        error = "format or division not read here";
        return std::nullopt;
    }
    PlainMidiFile file;
    file.format = static_cast<int>(format);
    file.division = static_cast<int>(division);
    // A header longer than 6 bytes is skipped whole: 8 bytes of id and size, plus the declared
    // length.
    std::size_t at = 8 + length;
    // -1 refuses a data byte before any status. The value then carries over from chunk to chunk.
    int running = -1;
    for (std::uint32_t chunk = 0; chunk < count; ++chunk) {
        Bytes head(bytes, at, bytes.size());
        std::uint32_t id = 0, size = 0;
        // The size is compared with what follows the chunk head instead of being added to it, so a
        // huge size cannot wrap; all `count` chunks must be present.
        if (!head.number(4, id) || id != 0x4D54726B || !head.number(4, size) || size > bytes.size() - head.at()) {
            error = "missing track chunk";
            return std::nullopt;
        }
        Bytes body(bytes, head.at(), head.at() + size);
        file.chunks.emplace_back();
        if (!readChunk(body, running, file.chunks.back(), error))
            return std::nullopt;
        at = head.at() + size;
    }
    return file;
}

std::vector<PlainNote> plainNotes(const PlainMidiFile& file)
{
    std::vector<PlainNote> notes;
    // Indices of sounding notes per channel and key, earliest first.
    std::map<std::pair<int, int>, std::deque<std::size_t>> sounding;
    // Channel, whole tick and key of every note begun.
    std::set<std::tuple<int, std::int64_t, int>> begun;
    // The model has 32 ticks to a quarter and `division` counts MIDI ticks per quarter: with
    // division 96, MIDI tick 192 becomes 64.
    const double ticksPerMidiTick = 32.0 / file.division;
    for (const auto& chunk : file.chunks) {
        for (const PlainMidiEvent& event : chunk) {
            const double t = static_cast<double>(event.tick) * ticksPerMidiTick;
            const int kind = event.status & 0xF0;
            const int channel = event.status & 0x0F;
            if (kind == 0x90 && event.data2 > 0) {
                const auto wholeTick = static_cast<std::int64_t>(t);
                // A second note-on of the same channel and key within one whole tick, e.g. at 10.2
                // and 10.8, is dropped, and the first note keeps sounding.
                if (!begun.insert({channel, wholeTick, event.data1}).second)
                    continue;
                PlainNote note;
                note.channel = channel;
                note.key = event.data1;
                note.start = t;
                auto& queue = sounding[{channel, note.key}];
                // Earliest first, also when a later chunk goes back in time.
                auto place = std::upper_bound(queue.begin(), queue.end(), t,
                                              [&](double time, std::size_t i) { return time < notes[i].start; });
                queue.insert(place, notes.size());
                notes.push_back(note);
            } else if (kind == 0x80 || kind == 0x90) {
                auto found = sounding.find({channel, event.data1});
                // Only the front of the queue is looked at. A note-off earlier than that note's
                // start is ignored, so it never ends a note from its future.
                if (found == sounding.end() || found->second.empty() || notes[found->second.front()].start > t)
                    continue;
                PlainNote& note = notes[found->second.front()];
                note.end = t;
                note.closed = true;
                found->second.pop_front();
            } else if (kind == 0xB0 && event.data1 >= 120 && event.data1 <= 126 && event.data2 == 0) {
                for (auto& [where, queue] : sounding) {
                    std::erase_if(queue, [&](std::size_t i) {
                        PlainNote& note = notes[i];
                        // A note starting at 10.5 is ended by a controller at 10.7, because its
                        // whole tick 10 lies before it, but not by one at 10.0. Each ended note
                        // leaves its queue.
                        if (std::floor(note.start) >= t)
                            return false;
                        note.end = t;
                        note.closed = true;
                        note.closedByController = true;
                        return true;
                    });
                }
            }
        }
    }
    return notes;
}

} // namespace orlim::testing
