/*
 * Builds, clears, copies and measures the document model, and sends its change notices. Track and
 * Durad own singly linked lists, and their constructors seed a default first entry in most of
 * them. clearDurad and duplicateDurad destroy those seeded entries before they install fresh
 * defaults or copies. markChanged links an edit to the undo history in a fixed order: record, then
 * normalize, then flag and notify. Every notice passes through one helper that checks the window
 * and the enabled flag.
 */
#include "engine/model/Durad.h"

#include "engine/include/DuradMessages.h"
#include "engine/model/EditHistory.h"
#include "engine/model/List.h"
#include "engine/model/Timeline.h"
#include "platform/DateText.h"

#include <algorithm>
#include <cstring>

// Seeds the three lists that must never be empty. Sources, effects and notes start null.
Track::Track()
    : clefs(new Clef)
    , loudPoints(new LoudPoint)
    , panoPoints(new PanoPoint)
{
}

Track::~Track()
{
    orlim::destroyList(sources);
    orlim::destroyList(effects);
    orlim::destroyList(clefs);
    orlim::destroyList(loudPoints);
    orlim::destroyList(notes);
    orlim::destroyList(panoPoints);
}

Durad::Durad(orlim::WindowHandle window)
    : tracks(new Track)
    , tempoPoints(new TempoPoint)
    , beats(new Beat)
    , createdDate(orlim::currentDateText())
    , notifyWindow(window)
    , history(std::make_unique<orlim::EditHistory>())
{
    // Copied rather than read from the clock a second time, so both dates carry the same instant.
    modifiedDate = createdDate;
}

Durad::~Durad()
{
    orlim::destroyList(tracks);
    orlim::destroyList(tempoPoints);
    orlim::destroyList(beats);
}

namespace orlim {

void clearDurad(Durad& durad)
{
    destroyList(durad.tracks);
    destroyList(durad.tempoPoints);
    destroyList(durad.beats);
    durad.tracks = new Track;
    durad.tempoPoints = new TempoPoint;
    durad.beats = new Beat;
    // The cursor would point into the destroyed tempo list, so it is reset with it.
    durad.tempoCursor = nullptr;
    durad.name.clear();
    durad.modifiedDate.clear();
    durad.author.clear();
    durad.executant.clear();
    durad.copyright.clear();
    durad.comment.clear();
    durad.filePath.clear();
    durad.level = -500;
    durad.changed = 1;
    // The saved steps hold pointers to tracks and values that no longer exist after the clear.
    durad.history->clear();
    notifyChanged(durad, 0);
}

int trackCount(const Durad& durad)
{
    return listCount(durad.tracks);
}

Track* trackAt(const Durad& durad, int index)
{
    return listAt(durad.tracks, index);
}

namespace {

// Always frees the old curve first, so a count of zero or less, or null points, leaves the note
// without that curve. Counts above the int16 range are clamped: n = 40000 copies the first 32767
// points and stores 32767.
void replaceCurve(CurvePoint*& curve, std::int16_t& count, const CurvePoint* points, int n)
{
    delete[] curve;
    curve = nullptr;
    count = 0;
    if (n <= 0 || !points)
        return;
    n = std::min(n, 32767);
    curve = new CurvePoint[n];
    std::memcpy(curve, points, sizeof(CurvePoint) * static_cast<std::size_t>(n));
    count = static_cast<std::int16_t>(n);
}

} // namespace

void setPortamento(Note& note, const CurvePoint* points, int count)
{
    replaceCurve(note.portamento, note.portamentoCount, points, count);
}

void setExpression(Note& note, const CurvePoint* points, int count)
{
    replaceCurve(note.expression, note.expressionCount, points, count);
}

Note* duplicateNote(const Note& note)
{
    // Neither the link nor `reserved` is copied; `reserved` keeps the value a new Note is
    // constructed with.
    Note* copy = new Note;
    copy->position = note.position;
    copy->delay = note.delay;
    copy->pitch = note.pitch;
    copy->tune = note.tune;
    copy->string = note.string;
    copy->loudness = note.loudness;
    copy->duration = note.duration;
    copy->legato = note.legato;
    setPortamento(*copy, note.portamento, note.portamentoCount);
    setExpression(*copy, note.expression, note.expressionCount);
    return copy;
}

namespace {

template <class Point>
void copyPoints(const Point* from, Point*& to)
{
    // The target is destroyed first so that the default entry seeded by the constructor does not
    // stay ahead of the copies.
    destroyList(to);
    ListAppender<Point> append(to);
    for (; from; from = from->next)
        append.add(new Point(*from));
}

template <class Node>
void copyEntries(const Node* from, Node*& to)
{
    destroyList(to);
    ListAppender<Node> append(to);
    for (; from; from = from->next)
        append.add(new Node(EntryBlock(from->entry)));
}

} // namespace

std::unique_ptr<Durad> duplicateDurad(const Durad& durad)
{
    // With no window, the copy sends no notices. Its change flags, cursors and history start
    // fresh.
    auto copy = std::make_unique<Durad>(nullptr);
    // Drops the constructor's default track, so the copy holds exactly the source's tracks.
    destroyList(copy->tracks);
    ListAppender<Track> tracks(copy->tracks);
    for (const Track* t = durad.tracks; t; t = t->next) {
        Track* track = tracks.add(new Track);
        track->name = t->name;
        track->comment = t->comment;
        copyEntries(t->sources, track->sources);
        copyEntries(t->effects, track->effects);
        copyPoints(t->clefs, track->clefs);
        copyPoints(t->loudPoints, track->loudPoints);
        copyPoints(t->panoPoints, track->panoPoints);
        ListAppender<Note> notes(track->notes);
        for (const Note* n = t->notes; n; n = n->next) {
            Note* note = notes.add(duplicateNote(*n));
            // duplicateNote skips `reserved`, so it is set here to keep the copy field for field
            // equal.
            note->reserved = n->reserved;
        }
    }
    // These replace the defaults seeded by the Durad constructor.
    copyPoints(durad.tempoPoints, copy->tempoPoints);
    copyPoints(durad.beats, copy->beats);
    copy->name = durad.name;
    copy->modifiedDate = durad.modifiedDate;
    copy->createdDate = durad.createdDate;
    copy->author = durad.author;
    copy->executant = durad.executant;
    copy->copyright = durad.copyright;
    copy->comment = durad.comment;
    copy->level = durad.level;
    copy->filePath = durad.filePath;
    return copy;
}

std::uint32_t trackLength(const Durad& durad, int track)
{
    const Track* t = trackAt(durad, track);
    if (!t)
        return 0;
    // The end is summed in 64 bits because a uint32 position plus a duration can pass 2^32. For
    // example, position 0xFFFFFF00 with duration 512 gives 0x100000100, which is clamped to
    // 0xFFFFFFFF.
    std::int64_t longest = 0;
    for (const Note* n = t->notes; n; n = n->next)
        longest = std::max<std::int64_t>(longest, std::int64_t{n->position} + n->duration);
    // A note at the very end of the position range cannot report an end past it.
    return static_cast<std::uint32_t>(std::min<std::int64_t>(longest, 0xFFFFFFFF));
}

std::uint32_t musicLength(const Durad& durad)
{
    std::uint32_t longest = 0;
    // Each trackLength call finds its track again through trackAt, walking the list from the head.
    const int count = trackCount(durad);
    for (int i = 0; i < count; ++i)
        longest = std::max(longest, trackLength(durad, i));
    return longest;
}

void markChanged(Durad& durad, int track)
{
    if (track == -1) {
        // The record comes before normalizing. If the open step holds no snapshot yet, whatever
        // normalization changes then falls inside the undoable step.
        recordMusic(durad);
        normalizeMusic(durad);
        durad.changed = 1;
        notifyChanged(durad, 0);
        return;
    }
    // Indices other than -1 that name no track return before any record, flag or notice.
    Track* t = trackAt(durad, track);
    if (!t)
        return;
    recordTrack(durad, *t);
    normalizeTrack(*t);
    durad.changed = 1;
    // Listeners receive two notices: the first carries the Durad's address as lParam, the second
    // carries 0.
    notifyChanged(durad, reinterpret_cast<LParam>(&durad));
    durad.changed = 1;
    notifyChanged(durad, 0);
}

bool isChanged(const Durad& durad)
{
    if (durad.changed)
        return true;
    for (const Track* t = durad.tracks; t; t = t->next)
        if (t->changed)
            return true;
    return false;
}

void clearChanged(Durad& durad)
{
    durad.changed = 0;
    for (Track* t = durad.tracks; t; t = t->next)
        t->changed = 0;
}

void setNotifyEnabled(Durad& durad, bool enabled)
{
    durad.notifyEnabled = enabled ? 1 : 0;
}

namespace {

void notify(Durad& durad, std::uint32_t message, LParam lParam, WParam wParam = 0)
{
    // A notice is sent only when a window is set and notifyEnabled is exactly 1. Note that lParam
    // comes before wParam here, the reverse of sendMessage, so wParam can default to 0.
    if (durad.notifyWindow && durad.notifyEnabled == 1)
        sendMessage(durad.notifyWindow, message, wParam, lParam);
}

} // namespace

void notifyChanged(Durad& durad, LParam lParam, WParam wParam)
{
    notify(durad, WM_MUS_CHANGED, lParam, wParam);
}

void notifyLoaded(Durad& durad)
{
    // lParam carries the Durad's address so the receiver can find the loaded document.
    notify(durad, WM_MUS_LOADED, reinterpret_cast<LParam>(&durad));
}

} // namespace orlim
