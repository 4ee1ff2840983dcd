#pragma once
// Export as MusicXML 3.1 (partwise), plain (.musicxml) or in its compressed container
// (.mxl): one part per track, measures from the timeline, clefs, keys and time
// signatures, notes spelled as the staff view spells them with exact durations in
// voices, tempo directions, and the drum track as a percussion part.
//
// It lives outside the engine because it uses the staff view's Qt-free notation code,
// which links the engine, and reads the Durad through the engine's interface only.

#include <string>

struct Durad;

namespace orlim {

enum class MusicXmlContainer { Plain, Compressed };

// The score as MusicXML text. Tracks whose first source is the drum slot's record in
// the preset file at `presetPath` are percussion parts.
std::string musicXmlOf(Durad* durad, const std::string& presetPath);

// Writes the score through the safe writer. The Durad and its changed flag stay as
// they are; a failure shows its message, keeps any older file and returns false.
bool exportMusicXml(Durad* durad, const std::string& path, const std::string& presetPath,
                    MusicXmlContainer container);

} // namespace orlim
