#pragma once
// Export as a Standard MIDI File, format 1 at 7680 ticks a quarter (every delay
// exact): a conductor chunk with the name, texts, time signatures and tempo curve,
// then one chunk per track with its name, keys, programs, bend range, pan, loudness,
// notes and portamento bends. Every value goes out by the inverse of the importer's
// law, so that importing the file gives back the music.

#include <cstdint>
#include <string>
#include <vector>

struct Durad;

namespace orlim {

class MidiPreset;

// The channel of each track, given which tracks are drum tracks: drum tracks play on
// channel 9 (the tenth); the others take channels in track order, below 9 before the
// first drum track and above it after, so that an import lists them in the same order,
// and when that does not fit, channels 0 to 15 without 9 in turn, again from 0 once
// they are used up.
std::vector<int> midiChannels(const std::vector<bool>& drumTracks);

// The file's bytes. Programs come from the preset's slot whose record equals a
// source but for its start; a track whose first source is the drum slot's record is
// a drum track. Reads the Durad only.
std::vector<std::uint8_t> midiFileOf(const Durad& durad, const MidiPreset& preset);

// Writes the file through the safe writer, sources mapped by the preset file at
// `presetPath`. The Durad and its changed flags stay as they are; a failure shows its
// message, keeps any older file and returns false.
bool exportMidi(const Durad& durad, const std::string& path, const std::string& presetPath);

} // namespace orlim
