/*
 * Carries out the editing operations on a Durad: notes, clefs, loudness, pan and tempo points,
 * Beats, plug-in entries, texts and level, track order, and block copy and paste through the
 * engine's clipboard. Each operation calls a record hook (recordTrack, recordMusic or
 * recordTrackOrder) before it changes a list, so that an open EditHistory step can save the
 * earlier values. The point lists keep a first entry at position 0 that the list helpers here
 * never return or remove. Block and track copies are built from the single-item operations, and
 * they read from a snapshot when source and target are the same Durad.
 */
#include "engine/model/Editing.h"

#include "engine/model/DuradEngine.h"
#include "engine/model/EditHistory.h"
#include "engine/model/List.h"
#include "engine/model/Timeline.h"

#include <algorithm>
#include <climits>

namespace orlim {

namespace {

// A successful change of a track: both flags, then the views hear of it.
void changedTrack(Durad& durad, Track& track)
{
    track.changed = 1;
    durad.changed = 1;
    notifyChanged(durad, 0);
}

void changedMusic(Durad& durad)
{
    durad.changed = 1;
    notifyChanged(durad, 0);
}

std::int16_t saturate16(int value)
{
    // Clamps before narrowing, so 40000 becomes 32767 and -40000 becomes -32768 instead of
    // wrapping.
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

// The link that refers to the record at exactly `position`, skipping the permanent
// first entry; null when there is none.
template <class Point>
Point** linkAtPosition(Point*& head, std::uint32_t position)
{
    // An empty list has nothing to match, so the result is null.
    if (!head)
        return nullptr;
    // Starts at head->next, so the entry at the head is never returned and so is never removed
    // through this helper. The link is returned rather than the record so that removeAt can unlink
    // it in place.
    for (Point** link = &head->next; *link; link = &(*link)->next)
        if ((*link)->position == position)
            return link;
    return nullptr;
}

template <class Point>
bool removePointAt(Point*& head, std::uint32_t position)
{
    // With points at 0 and 960, removing at 480 finds no link, changes nothing and returns false.
    Point** link = linkAtPosition(head, position);
    if (!link)
        return false;
    removeAt(link);
    return true;
}

// Inserts after the point in force, refused at 0 and where the point in force lies
// at the same position. Takes ownership of `point`.
template <class Point>
bool insertPoint(Point*& head, Point* inForce, Point* point)
{
    // A point at 0 would compete with the first entry, and a point at the position of the one in
    // force would duplicate it. A refused point is deleted here, so callers must not use it after
    // a false return.
    if (point->position == 0 || inForce->position == point->position) {
        delete point;
        return false;
    }
    // The point goes directly after inForce, so the list stays sorted by position when inForce is
    // the last point at or before the new one.
    insertAfter(head, inForce, point);
    return true;
}

// Removes every point in [start, end] except the permanent first one.
template <class Point>
void removePointsIn(Point*& head, std::uint32_t start, std::uint32_t end)
{
    if (!head)
        return;
    // After a removal the link stays where it is, because it now names the following point; it
    // advances only past points that are kept.
    for (Point** link = &head->next; *link;) {
        // Both bounds are inclusive: start 0 and end 960 removes the points at 1 through 960, but
        // the entry at the head stays.
        if ((*link)->position >= start && (*link)->position <= end)
            removeAt(link);
        else
            link = &(*link)->next;
    }
}

Note** findNote(Track& track, std::uint32_t position, int pitch)
{
    // A linear scan on both position and pitch. It returns the link so that the caller can unlink
    // the note.
    for (Note** link = &track.notes; *link; link = &(*link)->next)
        if ((*link)->position == position && (*link)->pitch == pitch)
            return link;
    return nullptr;
}

bool linkSource(Track& track, SourceNode* node)
{
    // The start is the key: a second node with the same start is refused and deleted, so ownership
    // of `node` passes here on every path.
    const std::uint32_t start = node->start();
    SourceNode** link = &track.sources;
    for (SourceNode* s = track.sources; s; s = s->next)
        if (s->start() == start) {
            delete node;
            return false;
        }
    // Skips every node that starts at or before the new one, which keeps the sources in ascending
    // order of start.
    while (*link && (*link)->start() <= start)
        link = &(*link)->next;
    node->next = *link;
    *link = node;
    return true;
}

void linkEffect(Track& track, EffectNode* node)
{
    const std::uint32_t start = node->start();
    EffectNode** link = &track.effects;
    // Equal starts are allowed for effects. Because of the <= test, a new effect goes behind the
    // effects that have the same start, so their insertion order is kept.
    while (*link && (*link)->start() <= start)
        link = &(*link)->next;
    node->next = *link;
    *link = node;
}

int insertSourceNode(Durad& durad, int track, SourceNode* node)
{
    Track* t = trackAt(durad, track);
    // Deleting null does nothing, so one branch covers both a missing track and a missing node,
    // and the node is still freed when only the track is missing.
    if (!t || !node) {
        delete node;
        return 0;
    }
    // Recorded before linking even if linking is refused. A refused insert leaves the saved list
    // equal to the live list.
    recordTrack(durad, *t);
    if (!linkSource(*t, node))
        return 0;
    changedTrack(durad, *t);
    return 1;
}

int insertEffectNode(Durad& durad, int track, EffectNode* node)
{
    Track* t = trackAt(durad, track);
    if (!t || !node) {
        delete node;
        return 0;
    }
    recordTrack(durad, *t);
    linkEffect(*t, node);
    changedTrack(durad, *t);
    return 1;
}

template <class Node>
int deleteEntry(Node*& head, int index)
{
    // A negative index matches no entry.
    if (index < 0)
        return 0;
    Node** link = &head;
    // Walks `index` links from the head. For index 2 on A, B, C it stops at the link to C; for
    // index 3 it reaches the end and returns 0.
    for (; *link && index > 0; --index)
        link = &(*link)->next;
    if (!*link)
        return 0;
    removeAt(link);
    return 1;
}

bool inRange(std::uint32_t position, const Selection& selection)
{
    // Both bounds are inclusive, so a point at exactly selection.end is inside.
    return position >= static_cast<std::uint32_t>(selection.start)
        && position <= static_cast<std::uint32_t>(selection.end);
}

bool isSelectedNote(const Note& note, const Selection& selection, int track)
{
    if (!inRange(note.position, selection))
        return false;
    // Pitch limits apply only on the first and last track of the selection, and tracks between
    // them take every pitch. With topPitch 6000, notes above pitch 60 on the first track are left
    // out.
    if (track == selection.firstTrack && note.pitch > selection.topPitch / 100)
        return false;
    if (track == selection.lastTrack && note.pitch < selection.bottomPitch / 100)
        return false;
    return true;
}

// The first link whose note does not sort before (position, pitch).
Note** firstLinkNotBefore(Note** link, std::uint32_t position, int pitch)
{
    // Notes sort by position, then by pitch. Inserting (480, 62) into (480, 60), (480, 64) stops
    // at the link to (480, 64).
    while (*link && ((*link)->position < position || ((*link)->position == position && (*link)->pitch < pitch)))
        link = &(*link)->next;
    return link;
}

bool spliceNote(Track& track, Note** link, Note* note)
{
    note->next = *link;
    *link = note;
    track.changed = 1;
    // The note cursor is reset after every change to the note list, here and in deleteNote and
    // deleteBlock.
    track.noteCursor = nullptr;
    return true;
}

} // namespace

// ---- Notes -----------------------------------------------------------------------

bool linkNote(Track& track, Note* note)
{
    // A note with the same position and pitch is refused and freed, so linkNote owns `note` on
    // every path.
    if (findNote(track, note->position, note->pitch)) {
        delete note;
        return false;
    }
    return spliceNote(track, firstLinkNotBefore(&track.notes, note->position, note->pitch), note);
}

// The search begins at `from` instead of the head, so `from` must be a link at or before the
// note's sorted place. Only the note at the found link is checked as a duplicate.
bool linkNoteFrom(Track& track, Note* note, Note** from)
{
    Note** link = firstLinkNotBefore(from, note->position, note->pitch);
    if (*link && (*link)->position == note->position && (*link)->pitch == note->pitch) {
        delete note;
        return false;
    }
    return spliceNote(track, link, note);
}

int insertNote(Durad& durad, int track, Note* note)
{
    Track* t = trackAt(durad, track);
    if (!t) {
        delete note;
        return 0;
    }
    recordTrack(durad, *t);
    if (!linkNote(*t, note))
        return 0;
    // linkNote has already set the track's flag; this sets the Durad's flag and notifies.
    changedMusic(durad);
    return 1;
}

int insertNote(Durad& durad, int track, std::uint32_t position, int pitch, int duration)
{
    // The checks come before allocation, so a refused call leaves nothing to free. The duration is
    // then clamped into 16 bits by saturate16.
    if (pitch < 0 || pitch > 127 || !trackAt(durad, track))
        return 0;
    Note* note = new Note;
    note->position = position;
    note->pitch = static_cast<std::int8_t>(pitch);
    note->duration = saturate16(duration);
    return insertNote(durad, track, note);
}

int deleteNote(Durad& durad, int track, std::uint32_t position, int pitch)
{
    Track* t = trackAt(durad, track);
    if (!t)
        return 0;
    Note** link = findNote(*t, position, pitch);
    if (!link)
        return 0;
    // Recorded only after the note is found, so a miss leaves the open step untouched.
    recordTrack(durad, *t);
    removeAt(link);
    t->noteCursor = nullptr;
    changedTrack(durad, *t);
    return 1;
}

int modifyNote(Durad& durad, int track, std::uint32_t position, int pitch,
               std::uint32_t newPosition, int newPitch, int newDuration)
{
    Track* t = trackAt(durad, track);
    if (!t || newPitch > 127)
        return 0;
    Note** link = findNote(*t, position, pitch);
    if (!link)
        return 0;
    recordTrack(durad, *t);
    Note& note = **link;
    // kKeepPosition keeps the position. newPitch and newDuration keep the old value when they are
    // 0 or less, so pitch 0 cannot be set through this call.
    if (newPosition != kKeepPosition)
        note.position = newPosition;
    if (newPitch > 0)
        note.pitch = static_cast<std::int8_t>(newPitch);
    // Durations above 32767 are stored as 32767.
    if (newDuration > 0)
        note.duration = static_cast<std::int16_t>(std::min(newDuration, 32767));
    t->changed = 1;
    markChanged(durad, track);
    return 1;
}

// ---- Points ----------------------------------------------------------------------

int insertClef(Durad& durad, int track, std::uint32_t position, int clef, int key)
{
    Track* t = trackAt(durad, track);
    // Accepts clef 0..15 and key -7..7; anything else is refused before anything is recorded.
    if (!t || clef < 0 || clef > 15 || key < -7 || key > 7)
        return 0;
    Clef* inForce = clefInForce(*t, position);
    // Refused where a clef already stands at this position, or where the clef in force already has
    // the same clef and key, because the insert would then change nothing.
    if (inForce && (inForce->position == position || (inForce->clef == clef && inForce->key == key)))
        return 0;
    recordTrack(durad, *t);
    Clef* added = new Clef;
    added->position = position;
    added->clef = static_cast<std::uint8_t>(clef);
    added->key = static_cast<std::int8_t>(key);
    // A null inForce inserts at the head, as placeTrack relies on.
    insertAfter(t->clefs, inForce, added);
    // If the next clef now repeats the new one, it is redundant and removed. Inserting clef 1, key
    // 0 at 480 in front of an identical clef at 960 removes the one at 960.
    if (added->next && added->next->clef == added->clef && added->next->key == added->key)
        removeAt(&added->next);
    changedTrack(durad, *t);
    return 1;
}

int deleteClef(Durad& durad, int track, std::uint32_t position)
{
    Track* t = trackAt(durad, track);
    // Position 0 is refused because it belongs to the entry at the head.
    if (!t || position == 0)
        return 0;
    recordTrack(durad, *t);
    if (!removePointAt(t->clefs, position))
        return 0;
    changedMusic(durad);
    return 1;
}

int insertLoud(Durad& durad, int track, std::uint32_t position, int loudness)
{
    Track* t = trackAt(durad, track);
    if (!t || position == 0)
        return 0;
    recordTrack(durad, *t);
    LoudPoint* point = new LoudPoint;
    point->position = position;
    point->loudness = saturate16(loudness);
    // insertPoint frees the point itself when it refuses it, and the recorded list then stays
    // unchanged.
    if (!insertPoint(t->loudPoints, loudInForce(*t, position), point))
        return 0;
    changedTrack(durad, *t);
    return 1;
}

int deleteLoud(Durad& durad, int track, std::uint32_t position)
{
    Track* t = trackAt(durad, track);
    if (!t || position == 0)
        return 0;
    recordTrack(durad, *t);
    if (!removePointAt(t->loudPoints, position))
        return 0;
    changedTrack(durad, *t);
    return 1;
}

int insertPano(Durad& durad, int track, std::uint32_t position, int x, int y, int z)
{
    Track* t = trackAt(durad, track);
    if (!t || position == 0)
        return 0;
    recordTrack(durad, *t);
    PanoPoint* point = new PanoPoint;
    point->position = position;
    point->x = saturate16(x);
    point->y = saturate16(y);
    point->z = saturate16(z);
    if (!insertPoint(t->panoPoints, panoInForce(*t, position), point))
        return 0;
    changedTrack(durad, *t);
    return 1;
}

int deletePano(Durad& durad, int track, std::uint32_t position)
{
    Track* t = trackAt(durad, track);
    if (!t || position == 0)
        return 0;
    recordTrack(durad, *t);
    if (!removePointAt(t->panoPoints, position))
        return 0;
    changedTrack(durad, *t);
    return 1;
}

int insertTempo(Durad& durad, std::uint32_t position, int tempo)
{
    // A tempo of 0 would make every time computation divide by zero.
    if (position == 0 || tempo < 1 || tempo > 65535)
        return 0;
    // Saved before anything else, because insertPoint may change the list.
    recordMusic(durad);
    TempoPoint* point = new TempoPoint;
    point->position = position;
    point->tempo = static_cast<std::uint16_t>(tempo);
    if (!insertPoint(durad.tempoPoints, tempoInForce(durad, position), point))
        return 0;
    changedMusic(durad);
    return 1;
}

int deleteTempo(Durad& durad, std::uint32_t position)
{
    if (position == 0)
        return 0;
    recordMusic(durad);
    if (!removePointAt(durad.tempoPoints, position))
        return 0;
    // Reset once a tempo point has been unlinked.
    durad.tempoCursor = nullptr;
    changedMusic(durad);
    return 1;
}

int insertBeat(Durad& durad, std::uint32_t position, int beats, int beatTicks)
{
    // A measure of no length would divide every measure computation by zero.
    if (beats < 1 || beats > 255 || beatTicks < 1 || beatTicks > 255)
        return 0;
    recordMusic(durad);
    // The position is moved onto a measure boundary. A result of 0 is refused because the first
    // Beat cannot be replaced here.
    const std::uint32_t snapped = snapToMeasure(durad, position);
    if (snapped == 0)
        return 0;
    Beat* inForce = beatInForce(durad, snapped);
    // A Beat equal to the one in force would change nothing.
    if (inForce->beats == beats && inForce->beatTicks == beatTicks)
        return 0;
    Beat* beat = inForce;
    // If a Beat already begins at the snapped position it is rewritten in place; otherwise a new
    // Beat follows the one in force.
    if (inForce->position != snapped) {
        beat = new Beat;
        beat->position = snapped;
        insertAfter(durad.beats, inForce, beat);
    }
    beat->beats = static_cast<std::uint8_t>(beats);
    beat->beatTicks = static_cast<std::uint8_t>(beatTicks);
    // As with clefs, a following Beat that now repeats this one is removed.
    if (beat->next && beat->next->beats == beat->beats && beat->next->beatTicks == beat->beatTicks)
        removeAt(&beat->next);
    // Called after every change to the Beat list, here and in deleteBeat.
    snapBeats(durad);
    changedMusic(durad);
    return 1;
}

int deleteBeat(Durad& durad, std::uint32_t position)
{
    if (position == 0)
        return 0;
    recordMusic(durad);
    if (!removePointAt(durad.beats, position))
        return 0;
    snapBeats(durad);
    changedMusic(durad);
    return 1;
}

// ---- Plug-in assignments ---------------------------------------------------------

int insertSource(Durad& durad, int track, const void* record)
{
    if (!trackAt(durad, track))
        return 0;
    // The existence check comes first so that no node is copied for a missing track.
    return insertSourceNode(durad, track, SourceNode::copyOf(record));
}

int deleteSource(Durad& durad, int track, int index)
{
    Track* t = trackAt(durad, track);
    if (!t)
        return 0;
    // deleteEntry counts from the head, so index 0 removes the first source; unlike the point
    // lists, no entry is skipped.
    recordTrack(durad, *t);
    return deleteEntry(t->sources, index);
}

int insertEffect(Durad& durad, int track, const void* record)
{
    if (!trackAt(durad, track))
        return 0;
    return insertEffectNode(durad, track, EffectNode::copyOf(record));
}

int deleteEffect(Durad& durad, int track, int index)
{
    Track* t = trackAt(durad, track);
    if (!t)
        return 0;
    recordTrack(durad, *t);
    return deleteEntry(t->effects, index);
}

// ---- Texts and level -------------------------------------------------------------

int setTrackName(Durad& durad, int track, const char* name)
{
    Track* t = trackAt(durad, track);
    if (!t || !name)
        return 0;
    recordTrack(durad, *t);
    t->name = name;
    return 1;
}

int setLevel(Durad& durad, int level)
{
    recordMusic(durad);
    durad.level = static_cast<std::int16_t>(level);
    // Returns the value as stored in 16 bits, which differs from the argument when the argument
    // does not fit.
    return durad.level;
}

void setDuradInfo(Durad& durad, const DuradInfo& info)
{
    // Null fields are stored as empty texts, because assigning null to the strings is avoided.
    const auto text = [](const char* value) { return value ? value : ""; };
    recordMusic(durad);
    durad.name = text(info.name);
    durad.author = text(info.author);
    durad.executant = text(info.executant);
    durad.copyright = text(info.copyright);
    durad.comment = text(info.comment);
    durad.changed = 1;
}

// ---- Tracks ----------------------------------------------------------------------

namespace {

// Links `track` so that it gets `index` (0 or less: first; past the end: last).
void placeTrack(Durad& durad, Track* track, int index)
{
    // The index is clamped: with 3 tracks, index 7 links after track 2, making the new track last;
    // index 0 or -1 links it first with a null `after`.
    const int count = trackCount(durad);
    Track* after = index <= 0 ? nullptr : trackAt(durad, std::min(index, count) - 1);
    insertAfter(durad.tracks, after, track);
}

} // namespace

int insertTrack(Durad& durad, int index, const char* name)
{
    recordTrackOrder(durad);
    Track* track = new Track;
    // Without a name the new Track keeps its default name.
    if (name)
        track->name = name;
    placeTrack(durad, track, index);
    changedMusic(durad);
    return 1;
}

int deleteTrack(Durad& durad, int index)
{
    // The last remaining track is never deleted, and an index without a track is refused before
    // anything is recorded.
    if (trackCount(durad) <= 1 || !trackAt(durad, index))
        return 0;
    recordTrackOrder(durad);
    Track** link = &durad.tracks;
    // Walks to the link that points at the track, so that the track can be unlinked in place.
    for (int i = 0; i < index; ++i)
        link = &(*link)->next;
    Track* gone = *link;
    *link = gone->next;
    // Cleared so that the released track no longer reaches the rest of the list.
    gone->next = nullptr;
    // Ownership passes to the history, which keeps the track alive in the open step or deletes it
    // when no step is open.
    releaseTrack(durad, gone);
    changedMusic(durad);
    return 1;
}

int moveTrack(Durad& durad, int from, int to)
{
    // `to` is not range-checked, because placeTrack clamps it. Moving track 0 to 10 among 3 tracks
    // places it after index 1 of the remaining 2, so it ends up last.
    if (from < 0 || from >= trackCount(durad) || from == to)
        return 0;
    recordTrackOrder(durad);
    Track** link = &durad.tracks;
    for (int i = 0; i < from; ++i)
        link = &(*link)->next;
    Track* track = *link;
    *link = track->next;
    track->next = nullptr;
    // placeTrack counts the list after the unlink, so `to` is the track's final index.
    placeTrack(durad, track, to);
    changedMusic(durad);
    return 1;
}

// ---- Blocks and the clipboard ----------------------------------------------------

void deleteBlock(Durad& durad, const Selection& selection)
{
    const auto start = static_cast<std::uint32_t>(selection.start);
    const auto end = static_cast<std::uint32_t>(selection.end);
    // The loop stops at the first index without a track.
    for (int i = selection.firstTrack; i <= selection.lastTrack; ++i) {
        Track* track = trackAt(durad, i);
        if (!track)
            break;
        recordTrack(durad, *track);
        // Repeated for each track of the selection, but copy on write keeps only the first saved
        // tempo list in the step.
        if (selection.parts & kSelectTempo)
            recordMusic(durad);
        if (selection.parts & kSelectNotes) {
            for (Note** link = &track->notes; *link;) {
                if (isSelectedNote(**link, selection, i))
                    removeAt(link);
                else
                    link = &(*link)->next;
            }
        }
        if (selection.parts & kSelectTempo)
            removePointsIn(durad.tempoPoints, start, end);
        if (selection.parts & kSelectLoudness)
            removePointsIn(track->loudPoints, start, end);
        if (selection.parts & kSelectPan)
            removePointsIn(track->panoPoints, start, end);
        track->noteCursor = nullptr;
        // Stops before ++i would overflow when lastTrack is INT_MAX.
        if (i == INT_MAX)
            break;
    }
    durad.tempoCursor = nullptr;
    durad.changed = 1;
}

int copyBlock(Durad& durad, const Selection& selection)
{
    DuradEngine& engine = duradEngine();
    // The clipboard is created the first time a block is copied.
    if (!engine.clipboard)
        engine.clipboard = std::make_unique<Durad>(nullptr);
    Durad& clipboard = *engine.clipboard;
    // Copying the clipboard onto itself reads from a snapshot: clearing it comes first.
    std::unique_ptr<Durad> snapshot;
    const Durad* source = &durad;
    if (&durad == &clipboard) {
        snapshot = duplicateDurad(durad);
        source = snapshot.get();
    }

    // The clipboard's tempo and track lists are emptied rather than reset to a first entry,
    // because copied points are stored at offsets from selection.start and need not start at 0.
    clearDurad(clipboard);
    destroyList(clipboard.tempoPoints);
    destroyList(clipboard.tracks);
    clipboard.tempoCursor = nullptr;

    const auto start = static_cast<std::uint32_t>(selection.start);
    // With kSelectTempo set, only tempo points are copied and the clipboard keeps no tracks.
    if (selection.parts & kSelectTempo) {
        for (const TempoPoint* p = source->tempoPoints; p; p = p->next) {
            if (!inRange(p->position, selection))
                continue;
            // The first point in range becomes the head at its offset. Later points go through
            // insertTempo, which refuses offset 0 and offsets already taken. With start 960 and
            // points at 960 and 1920, the offsets are 0 and 960.
            if (!clipboard.tempoPoints) {
                clipboard.tempoPoints = new TempoPoint;
                clipboard.tempoPoints->position = p->position - start;
                clipboard.tempoPoints->tempo = p->tempo;
            } else {
                insertTempo(clipboard, p->position - start, p->tempo);
            }
        }
        return 1;
    }

    ListAppender<Track> tracks(clipboard.tracks);
    for (int i = selection.firstTrack; i <= selection.lastTrack; ++i) {
        const Track* from = trackAt(*source, i);
        // A missing track ends the copy with 0, and the tracks copied so far stay on the
        // clipboard.
        if (!from)
            return 0;
        Track* to = tracks.add(new Track);
        // The new Track's default point lists are dropped, so the clipboard holds only the
        // selected points and may have none at 0.
        destroyList(to->loudPoints);
        destroyList(to->panoPoints);
        if (selection.parts & kSelectNotes) {
            for (const Note* n = from->notes; n; n = n->next) {
                if (!isSelectedNote(*n, selection, i))
                    continue;
                Note* copy = duplicateNote(*n);
                copy->position = n->position - start;
                // linkNote keeps the copies sorted and refuses duplicates; the clipboard is marked
                // changed for each note that is added.
                if (linkNote(*to, copy))
                    changedMusic(clipboard);
            }
        }
        if (selection.parts & kSelectLoudness) {
            ListAppender<LoudPoint> points(to->loudPoints);
            for (const LoudPoint* p = from->loudPoints; p; p = p->next)
                if (inRange(p->position, selection)) {
                    // Points are appended in source order, which is already sorted, each shifted
                    // back by start.
                    LoudPoint* copy = points.add(new LoudPoint(*p));
                    copy->position = p->position - start;
                }
        }
        if (selection.parts & kSelectPan) {
            ListAppender<PanoPoint> points(to->panoPoints);
            for (const PanoPoint* p = from->panoPoints; p; p = p->next)
                if (inRange(p->position, selection)) {
                    PanoPoint* copy = points.add(new PanoPoint(*p));
                    copy->position = p->position - start;
                }
        }
        if (i == INT_MAX)
            break;
    }
    return 1;
}

int pasteBlock(Durad& durad, int track, std::uint32_t position, int parts)
{
    Durad* clipboard = duradEngine().clipboard.get();
    if (!clipboard)
        return 0;
    // Pasting the clipboard into itself reads from a snapshot, as the pasting edits it.
    std::unique_ptr<Durad> snapshot;
    if (clipboard == &durad) {
        snapshot = duplicateDurad(durad);
        clipboard = snapshot.get();
    }

    if (parts & kSelectTempo) {
        for (const TempoPoint* p = clipboard->tempoPoints; p; p = p->next) {
            // Each point is removed first, so that insertTempo, which refuses a position already
            // taken, replaces it. A point at offset 0 pasted at position 0 is refused by both
            // calls, which leaves the first entry as it was.
            const std::uint32_t at = position + p->position;
            deleteTempo(durad, at);
            insertTempo(durad, at, p->tempo);
        }
        // As in copyBlock, a tempo paste touches no tracks.
        return 1;
    }

    // A 64-bit counter, so that the step past INT_MAX ends the loop instead of overflowing.
    std::int64_t target = track;
    for (const Track* from = clipboard->tracks; from && target <= INT_MAX; from = from->next, ++target) {
        const int t = static_cast<int>(target);
        // Tracks are appended until index t exists, because placeTrack puts an index at or past
        // the count last.
        while (t >= trackCount(durad))
            insertTrack(durad, t, "");
        if (parts & kSelectNotes) {
            for (const Note* n = from->notes; n; n = n->next) {
                Note* copy = duplicateNote(*n);
                copy->reserved = n->reserved;
                copy->position = position + n->position;
                // Any note with the same position and pitch is removed first; insertNote then
                // takes ownership of the copy.
                deleteNote(durad, t, copy->position, copy->pitch);
                insertNote(durad, t, copy);
            }
        }
        if (parts & kSelectLoudness) {
            for (const LoudPoint* p = from->loudPoints; p; p = p->next) {
                const std::uint32_t at = position + p->position;
                deleteLoud(durad, t, at);
                insertLoud(durad, t, at, p->loudness);
            }
        }
        if (parts & kSelectPan) {
            for (const PanoPoint* p = from->panoPoints; p; p = p->next) {
                const std::uint32_t at = position + p->position;
                deletePano(durad, t, at);
                insertPano(durad, t, at, p->x, p->y, p->z);
            }
        }
    }
    return 1;
}

int copyTrack(Durad& source, int sourceTrack, Durad& target, int targetTrack)
{
    // Copying within one Durad reads from a snapshot, as the target's lists are
    // replaced while they are read.
    std::unique_ptr<Durad> snapshot;
    const Durad* from = &source;
    if (&source == &target) {
        snapshot = duplicateDurad(source);
        from = snapshot.get();
    }

    // The target's level and tempo list are replaced as a whole, before the one track is copied.
    recordMusic(target);
    target.level = from->level;
    destroyList(target.tempoPoints);
    target.tempoCursor = nullptr;
    // A fresh head at position 0 with default values, which the source's first entry may overwrite
    // below.
    target.tempoPoints = new TempoPoint;
    // A list that starts after 0 (the clipboard's may) goes behind the default first
    // entry, so that the target's lists keep an entry at 0 for every lookup.
    if (const TempoPoint* first = from->tempoPoints) {
        if (first->position == 0)
            target.tempoPoints->tempo = first->tempo;
        // With a clipboard list that starts at 480, the default head stays at 0 and the point at
        // 480 goes in through insertTempo.
        for (const TempoPoint* p = first->position == 0 ? first->next : first; p; p = p->next)
            insertTempo(target, p->position, p->tempo);
    }

    const Track* fromTrack = trackAt(*from, sourceTrack);
    // Returning here leaves the target's level and tempo list already replaced.
    if (!fromTrack)
        return 0;
    // A target without tracks gets one, so that targetTrack 0 can be filled.
    if (!target.tracks) {
        recordTrackOrder(target);
        target.tracks = new Track;
    }
    Track* toTrack = trackAt(target, targetTrack);
    if (!toTrack)
        return 0;
    recordTrack(target, *toTrack);

    destroyList(toTrack->notes);
    toTrack->noteCursor = nullptr;
    // Each note is linked from the head, so the copies come out sorted and duplicate notes are
    // refused.
    for (const Note* n = fromTrack->notes; n; n = n->next)
        linkNote(*toTrack, duplicateNote(*n));

    destroyList(toTrack->loudPoints);
    // Rebuilt with a head at 0 like the tempo list, so that a source list that starts later still
    // leaves an entry at 0.
    toTrack->loudPoints = new LoudPoint;
    if (const LoudPoint* first = fromTrack->loudPoints) {
        if (first->position == 0)
            toTrack->loudPoints->loudness = first->loudness;
        for (const LoudPoint* p = first->position == 0 ? first->next : first; p; p = p->next)
            insertLoud(target, targetTrack, p->position, p->loudness);
    }

    destroyList(toTrack->panoPoints);
    toTrack->panoPoints = new PanoPoint;
    if (const PanoPoint* first = fromTrack->panoPoints) {
        if (first->position == 0) {
            toTrack->panoPoints->x = first->x;
            toTrack->panoPoints->y = first->y;
            toTrack->panoPoints->z = first->z;
        }
        for (const PanoPoint* p = first->position == 0 ? first->next : first; p; p = p->next)
            insertPano(target, targetTrack, p->position, p->x, p->y, p->z);
    }

    destroyList(toTrack->effects);
    // Effects and sources are rebuilt through the node inserts, which record and notify for each
    // entry; linkSource refuses a source whose start is already taken.
    for (const EffectNode* e = fromTrack->effects; e; e = e->next)
        insertEffectNode(target, targetTrack, new EffectNode(EntryBlock(e->entry)));
    destroyList(toTrack->sources);
    for (const SourceNode* s = fromTrack->sources; s; s = s->next)
        insertSourceNode(target, targetTrack, new SourceNode(EntryBlock(s->entry)));
    return 1;
}

} // namespace orlim
