#pragma once
// A plain reading of a Standard MIDI File, written apart from the importer so that
// tests can hold the importer (and anything that writes MIDI) against it: the file's
// events chunk by chunk, and the notes they sound.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlim::testing {

struct PlainMidiEvent {
    std::uint64_t tick = 0;     // MIDI ticks from the start of the chunk
    std::uint8_t status = 0;    // running status resolved; 0xFF for meta events
    std::uint8_t data1 = 0;     // key, controller or program; the type of a meta event
    std::uint8_t data2 = 0;     // velocity or value
    std::string meta;           // the bytes of a meta event
};

struct PlainMidiFile {
    int format = 0;
    int division = 0; // MIDI ticks per quarter note (time-code divisions are refused)
    std::vector<std::vector<PlainMidiEvent>> chunks;
};

// The events of every chunk up to its end-of-track, or the reason it cannot be read.
std::optional<PlainMidiFile> readPlainMidi(const std::vector<std::uint8_t>& bytes, std::string& error);

// One sounding note in ticks of the model (128 to a whole note).
struct PlainNote {
    int channel = 0;
    int key = 0;
    double start = 0;
    double end = 0;          // meaningful when `closed`
    bool closed = false;
    bool closedByController = false; // by one of controllers 120-126 rather than its note-off
};

// Notes of a channel are paired so: a note-off (or a note-on of velocity 0) ends the
// earliest still sounding note of its key on that channel that began at or before it;
// a note that begins on a key that already began a note at the same whole tick is not
// a note of its own; controllers 120 to 126 with value 0 end, on every channel, the
// sounding notes that began at a whole tick before them. Chunks are read one after
// the other, each from time 0, and share what sounds.
std::vector<PlainNote> plainNotes(const PlainMidiFile& file);

} // namespace orlim::testing
