#pragma once
// What the synthesis of one note takes from the document, gathered on the render
// thread: the note's level, pan and pitch curves from the track's loudness and pan
// curves and the note's own, the source's answer normalized, and the parameters of
// the built-in effect. What comes out is plain data (PreparedNote), so synthesis can
// run on a worker thread and be tested without a document.

#include <cstdint>

#include "engine/model/Durad.h"
#include "engine/render/NoteCurves.h"
#include "engine/render/NoteSynth.h"

namespace orlim {

// The track's loudness at a position, which may lie between ticks: the loudness
// point in force, interpolated toward the next one.
int trackLoudness(Track& track, double position);

// The track's pan at a position, each coordinate interpolated between the point in
// force and the next one.
PanTriple trackPan(Track& track, std::uint32_t position);

// Rebuilds the three tables of `curves` for `note` of `track`; `attenuation` is the mB
// the source takes off every level of the note.
void buildNoteCurves(const Note& note, Track& track, Durad& durad, std::int16_t attenuation, NoteCurves& curves);

// Prepares `note` for synthesis. `prepared.request` holds the source's answer on
// entry and its normalized form on return; `builtInEffects` applies the parameters of
// the track's first active "effect.dll" entry.
void prepareNote(const Note& note, Track& track, Durad& durad, bool builtInEffects, PreparedNote& prepared);

} // namespace orlim
