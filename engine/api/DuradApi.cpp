// The exported mus* functions: a thin layer that checks its arguments and calls the
// model. Nothing here throws out of the library.

#include "engine/include/durad.h"
#include "platform/Files.h"
#include "platform/NoteEditing.h"

#include "engine/formats/MidiExport.h"
#include "engine/formats/MidiImport.h"
#include "engine/formats/RwmFile.h"
#include "engine/model/Durad.h"
#include "engine/model/DuradEngine.h"
#include "engine/model/EditHistory.h"
#include "engine/model/Editing.h"
#include "engine/model/List.h"
#include "engine/model/Timeline.h"
#include "engine/render/Playback.h"
#include "engine/render/SaveWave.h"

#include <cctype>
#include <exception>
#include <new>
#include <string>

using namespace orlim;

namespace {

// Returns null for a null point, so the *Next getters give null when no point is in force.
template <class Point>
Point* nextOf(Point* point)
{
    return point ? point->next : nullptr;
}

// Runs an editing operation of the model as one step of the Durad's history (or as
// part of the step the editor opened).
template <class Edit>
auto asStep(Durad* durad, Edit edit) -> decltype(edit(*durad))
{
    // A null Durad gives a value-initialised result, 0 for the int-returning functions.
    if (!durad)
        return {};
    // The scope is opened before the edit runs and lasts until it returns.
    EditScope step(*durad);
    return edit(*durad);
}

} // namespace

Durad* musCreateDurad(orlim::Window* notifyWindow) noexcept
{
    try {
        // Only an allocation failure is turned into a null result.
        return new Durad(notifyWindow);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void musDeleteDurad(Durad* durad) noexcept
{
    // Deleting null does nothing.
    delete durad;
}

const char* musFileName(Durad* durad) noexcept
{
    // The pointer refers to the Durad's own path string and stays valid only while that string is
    // unchanged.
    return durad ? durad->filePath.c_str() : nullptr;
}

namespace {

// The last three characters of the path, lower-cased; empty for a shorter path.
std::string fileKind(const std::string& path)
{
    // For example "a.MID" gives "mid" and "x" gives an empty string.
    if (path.size() < 3)
        return {};
    std::string kind = path.substr(path.size() - 3);
    for (char& c : kind)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kind;
}

} // namespace

int musFileOpen(Durad* durad, const char* path) noexcept
{
    if (!durad || !path)
        return 0;
    try {
        const std::string file(path);
        const std::string kind = fileKind(file);
        // The kind is chosen by the last three characters only: "song.Rwm" is read as rwm, while
        // "song.midi" ends in "idi" and is refused.
        if (kind != "rwm" && kind != "mid")
            return 0;
        // History is cleared before the load as well as after it.
        durad->history->clear();
        const bool loaded = kind == "rwm" ? readRwm(*durad, file)
                                          : importMidi(*durad, file, duradEngine().midiPresetPath);
        // Whatever a loader did is no step, also inside a step the editor opened.
        durad->history->clear();
        // A loaded file that isChanged does not report as changed is marked as saved; a failed
        // load still leaves the history cleared.
        if (!isChanged(*durad))
            durad->history->markSaved();
        return loaded ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int musFileSave(Durad* durad, const char* path) noexcept
{
    if (!durad || !path)
        return 0;
    try {
        // Only a successful write marks the history as saved, so a failed save leaves musIsChanged
        // as it was.
        if (!writeRwm(*durad, path))
            return 0;
        durad->history->markSaved();
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int musIsChanged(Durad* durad) noexcept
{
    // A null Durad counts as unchanged.
    return durad && isChanged(*durad) ? 1 : 0;
}

int musClear(Durad* durad) noexcept
{
    if (!durad)
        return 0;
    // Clearing is not wrapped in a history step.
    clearDurad(*durad);
    return 1;
}

int musGetMeasureIndex(Durad* durad, std::uint32_t position) noexcept
{
    // A null Durad gives measure index 0, and position 0 below.
    return durad ? measureIndex(*durad, position) : 0;
}

std::uint32_t musGetMeasurePos(Durad* durad, int measure) noexcept
{
    return durad ? measurePosition(*durad, measure) : 0;
}

const char* musGetTrackName(Durad* durad, int track) noexcept
{
    // trackAt checks the index; the name pointer refers to the track's own string.
    const Track* t = durad ? trackAt(*durad, track) : nullptr;
    return t ? t->name.c_str() : nullptr;
}

int musSetTrackName(Durad* durad, int track, const char* name) noexcept
{
    return asStep(durad, [&](Durad& d) { return setTrackName(d, track, name); });
}

Beat* musGetBeat(Durad* durad, std::uint32_t position) noexcept
{
    // Returns the beat in force at the position, or null.
    return durad ? beatInForce(*durad, position) : nullptr;
}

Clef* musGetClef(Durad* durad, int track, std::uint32_t position) noexcept
{
    Track* t = durad ? trackAt(*durad, track) : nullptr;
    return t ? clefInForce(*t, position) : nullptr;
}

int musGetTrackCount(Durad* durad) noexcept
{
    // A null Durad has no tracks.
    return durad ? trackCount(*durad) : 0;
}

int musDeleteNote(Durad* durad, int track, std::uint32_t position, int pitch) noexcept
{
    return asStep(durad, [&](Durad& d) { return deleteNote(d, track, position, pitch); });
}

MeasureCell** musGetGMeasure(Durad* durad, int first, int* last, int firstMeasure, int lastMeasure) noexcept
{
    // Both the Durad and last are required; the value last points to is handed to measureTable.
    if (!durad || !last)
        return nullptr;
    return measureTable(*durad, first, *last, firstMeasure, lastMeasure);
}

std::uint32_t musGetDuradLength(Durad* durad) noexcept
{
    return durad ? musicLength(*durad) : 0;
}

std::uint32_t musTimeToPos(Durad* durad, std::uint32_t milliseconds) noexcept
{
    return durad ? positionOfTime(*durad, milliseconds) : 0;
}

TempoPoint* musGetTempo(Durad* durad, std::uint32_t position) noexcept
{
    return durad ? tempoInForce(*durad, position) : nullptr;
}

TempoPoint* musGetTempoNext(Durad* durad, std::uint32_t position) noexcept
{
    // The point after the one in force, or null when there is none.
    return nextOf(musGetTempo(durad, position));
}

LoudPoint* musGetLoud(Durad* durad, int track, std::uint32_t position) noexcept
{
    Track* t = durad ? trackAt(*durad, track) : nullptr;
    return t ? loudInForce(*t, position) : nullptr;
}

LoudPoint* musGetLoudNext(Durad* durad, int track, std::uint32_t position) noexcept
{
    return nextOf(musGetLoud(durad, track, position));
}

PanoPoint* musGetPano(Durad* durad, int track, std::uint32_t position) noexcept
{
    Track* t = durad ? trackAt(*durad, track) : nullptr;
    return t ? panoInForce(*t, position) : nullptr;
}

PanoPoint* musGetPanoNext(Durad* durad, int track, std::uint32_t position) noexcept
{
    return nextOf(musGetPano(durad, track, position));
}

// Each insert and delete below runs as one history step through asStep and returns what the model
// function returns.
int musInsertTempo(Durad* durad, std::uint32_t position, int tempo) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertTempo(d, position, tempo); });
}

int musDeleteTempo(Durad* durad, std::uint32_t position) noexcept
{
    return asStep(durad, [&](Durad& d) { return deleteTempo(d, position); });
}

int musInsertLoud(Durad* durad, int track, std::uint32_t position, int loudness) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertLoud(d, track, position, loudness); });
}

int musDeleteLoud(Durad* durad, int track, std::uint32_t position) noexcept
{
    return asStep(durad, [&](Durad& d) { return deleteLoud(d, track, position); });
}

int musInsertPano(Durad* durad, int track, std::uint32_t position, int x, int y, int z) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertPano(d, track, position, x, y, z); });
}

int musDeletePano(Durad* durad, int track, std::uint32_t position) noexcept
{
    return asStep(durad, [&](Durad& d) { return deletePano(d, track, position); });
}

int musSetChanged(Durad* durad, int track) noexcept
{
    // Once the Durad exists, this always reports 1.
    return asStep(durad, [&](Durad& d) {
        markChanged(d, track);
        return 1;
    });
}

int musGetSourceCount(Durad* durad, int track) noexcept
{
    const Track* t = durad ? trackAt(*durad, track) : nullptr;
    return t ? listCount(t->sources) : 0;
}

orlim::SourceEntry* musGetSource(Durad* durad, int track, int index) noexcept
{
    const Track* t = durad ? trackAt(*durad, track) : nullptr;
    SourceNode* node = t ? listAt(t->sources, index) : nullptr;
    // The node's entry bytes are returned as a source entry pointer into the node's own storage.
    return node ? reinterpret_cast<orlim::SourceEntry*>(node->entry.data()) : nullptr;
}

int musInsertSource(Durad* durad, int track, const orlim::SourceEntry* entry) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertSource(d, track, entry); });
}

int musDeleteSource(Durad* durad, int track, int index) noexcept
{
    return asStep(durad, [&](Durad& d) { return deleteSource(d, track, index); });
}

int musGetEffectCount(Durad* durad, int track) noexcept
{
    const Track* t = durad ? trackAt(*durad, track) : nullptr;
    return t ? listCount(t->effects) : 0;
}

orlim::EffectEntry* musGetEffect(Durad* durad, int track, int index) noexcept
{
    const Track* t = durad ? trackAt(*durad, track) : nullptr;
    EffectNode* node = t ? listAt(t->effects, index) : nullptr;
    return node ? reinterpret_cast<orlim::EffectEntry*>(node->entry.data()) : nullptr;
}

int musInsertEffect(Durad* durad, int track, const orlim::EffectEntry* entry) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertEffect(d, track, entry); });
}

int musDeleteEffect(Durad* durad, int track, int index) noexcept
{
    return asStep(durad, [&](Durad& d) { return deleteEffect(d, track, index); });
}

int musInsertTrack(Durad* durad, int index, const char* name) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertTrack(d, index, name); });
}

int musInsertBeat(Durad* durad, std::uint32_t position, int beats, int beatTicks) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertBeat(d, position, beats, beatTicks); });
}

int musInsertClef(Durad* durad, int track, std::uint32_t position, int clef, int key) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertClef(d, track, position, clef, key); });
}

int musInsertNote(Durad* durad, int track, std::uint32_t position, int pitch, int duration) noexcept
{
    return asStep(durad, [&](Durad& d) { return insertNote(d, track, position, pitch, duration); });
}

int musDeleteClef(Durad* durad, int track, std::uint32_t position) noexcept
{
    return asStep(durad, [&](Durad& d) { return deleteClef(d, track, position); });
}

int musDeleteBeat(Durad* durad, std::uint32_t position) noexcept
{
    return asStep(durad, [&](Durad& d) { return deleteBeat(d, position); });
}

int musModifyNote(Durad* durad, int track, std::uint32_t position, int pitch,
                  std::uint32_t newPosition, int newPitch, int newDuration) noexcept
{
    return asStep(durad, [&](Durad& d) { return modifyNote(d, track, position, pitch, newPosition, newPitch, newDuration); });
}

int musNoteEdit(Durad* durad, int track, std::uint32_t position, int pitch) noexcept
{
    // Notes cannot be edited while playback runs.
    if (!durad || enginePlayback().isPlaying())
        return 0;
    Track* owner = trackAt(*durad, track);
    if (!owner)
        return 0;
    // Only a note starting exactly here: a later note of that pitch is another note.
    Note* note = owner->notes;
    // The walk skips notes before the position, then scans the notes at the position for the
    // pitch: with notes at 480 of pitch 62 and 64, asking for 480 and 64 finds the second, and
    // asking for 480 and 65 stops at the end or at a later position and returns 0.
    while (note && note->position < position)
        note = note->next;
    while (note && note->position == position && note->pitch != pitch)
        note = note->next;
    if (!note || note->position != position)
        return 0;
    try {
        // The dialog writes into the note: one step, which a Cancel leaves empty.
        EditScope step(*durad);
        // The track is touched inside the step before the dialog can write into the note.
        touchTrack(*durad, track);
        // A Cancel returns 0 without marking the track changed.
        if (!runNoteEditor(durad, note))
            return 0;
        markChanged(*durad, track);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int musMoveTrack(Durad* durad, int from, int to) noexcept
{
    return asStep(durad, [&](Durad& d) { return moveTrack(d, from, to); });
}

int musDeleteTrack(Durad* durad, int index) noexcept
{
    return asStep(durad, [&](Durad& d) { return deleteTrack(d, index); });
}

int musGetMBT(Durad* durad, std::uint32_t position, MBT* mbt) noexcept
{
    // Both the Durad and the MBT pointer are required.
    return durad && mbt ? fillMBT(*durad, position, *mbt) : 0;
}

int musGetLevel(Durad* durad) noexcept
{
    return durad ? durad->level : 0;
}

int musSetLevel(Durad* durad, int level) noexcept
{
    return asStep(durad, [&](Durad& d) { return setLevel(d, level); });
}

int musDelete(Durad* durad, const Selection* selection) noexcept
{
    // A null selection is refused here, a null Durad inside asStep.
    if (!selection)
        return 0;
    return asStep(durad, [&](Durad& d) {
        deleteBlock(d, *selection);
        return 1;
    });
}

int musCopy(Durad* durad, const Selection* selection) noexcept
{
    // Copying does not edit the Durad and so opens no step.
    return durad && selection ? copyBlock(*durad, *selection) : 0;
}

int musPaste(Durad* durad, int track, std::uint32_t position, int parts) noexcept
{
    return asStep(durad, [&](Durad& d) { return pasteBlock(d, track, position, parts); });
}

Durad* musGetClipboard(void) noexcept
{
    return duradEngine().clipboard.get();
}

DuradInfo* musGetDuradInfo(Durad* durad, DuradInfo* info) noexcept
{
    if (!durad || !info)
        return nullptr;
    // The version is fixed; each string points into the Durad's fields and stays valid while those
    // fields are unchanged.
    info->version = 0x10000;
    info->name = durad->name.c_str();
    info->createdDate = durad->createdDate.c_str();
    info->modifiedDate = durad->modifiedDate.c_str();
    info->author = durad->author.c_str();
    info->executant = durad->executant.c_str();
    info->copyright = durad->copyright.c_str();
    info->comment = durad->comment.c_str();
    return info;
}

int musSetDuradInfo(Durad* durad, const DuradInfo* info) noexcept
{
    if (!info)
        return 0;
    return asStep(durad, [&](Durad& d) {
        setDuradInfo(d, *info);
        return 1;
    });
}

void musSetMIDPreset(const char* path) noexcept
{
    // A null path is stored as an empty one.
    duradEngine().midiPresetPath = path ? path : "";
}

int musCopyTrack(Durad* source, int sourceTrack, Durad* target, int targetTrack) noexcept
{
    // The source is checked here, the target by asStep; the step belongs to the target Durad.
    if (!source)
        return 0;
    return asStep(target, [&](Durad& d) { return copyTrack(*source, sourceTrack, d, targetTrack); });
}

int musPlay(PlayRequest* request) noexcept
{
    if (!request)
        return 0;
    try {
        // Any standard exception from play gives 0.
        return enginePlayback().play(*request) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void musEndPlay(void) noexcept
{
    try {
        // Exceptions from ending playback are dropped, so a caller cannot tell whether it ended.
        enginePlayback().endPlay();
    } catch (const std::exception&) {
    }
}

int musIsPlaying(void) noexcept
{
    return enginePlayback().isPlaying() ? 1 : 0;
}

int musSaveWave(const char* path, PlayRequest* request) noexcept
{
    if (!path || !request)
        return 0;
    try {
        // Render passes share the process's jitter sequence and effects: one at a time.
        enginePlayback().endPlay();
        return saveWave(path, *request) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int musUndo(Durad* durad) noexcept
{
    // Undo and redo are refused while playback runs.
    if (!durad || musIsPlaying())
        return 0;
    try {
        return durad->history->undo(*durad) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int musRedo(Durad* durad) noexcept
{
    if (!durad || musIsPlaying())
        return 0;
    try {
        return durad->history->redo(*durad) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int musCanUndo(Durad* durad) noexcept
{
    // A null Durad can neither undo nor redo.
    return durad && durad->history->canUndo() ? 1 : 0;
}

int musCanRedo(Durad* durad) noexcept
{
    return durad && durad->history->canRedo() ? 1 : 0;
}

void musBeginEdit(Durad* durad) noexcept
{
    // Unlike endEdit, beginEdit is called without a try block.
    if (durad)
        beginEdit(*durad);
}

void musEndEdit(Durad* durad) noexcept
{
    if (!durad)
        return;
    try {
        // Only an allocation failure is caught here.
        endEdit(*durad);
    } catch (const std::bad_alloc&) {
    }
}

int musTouchTrack(Durad* durad, int track) noexcept
{
    if (!durad)
        return 0;
    try {
        return touchTrack(*durad, track) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int musExportMidi(Durad* durad, const char* path) noexcept
{
    if (!durad || !path)
        return 0;
    try {
        // Export resolves the preset path through installedFilePath, whereas musFileOpen passes
        // the stored path to importMidi as it is.
        return exportMidi(*durad, path, installedFilePath(duradEngine().midiPresetPath)) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
