/*
 * Keeps undo and redo as steps. Each step holds the values of whole track parts and music-wide
 * parts from before an edit, plus the earlier track order when the edit changed it. beginEdit and
 * endEdit bracket an edit and may nest; the record hooks snapshot a track, the music or the order
 * only the first time each is touched. At the outermost end, the step drops every part equal to
 * the live state and joins the list at the cursor. Undo and redo both swap saved values with live
 * ones, and step ids tell whether the Durad matches its last save.
 */
#include "engine/model/EditHistory.h"

#include "engine/include/DuradMessages.h"
#include "engine/model/List.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace orlim {

namespace {

// ---- Values of lists -------------------------------------------------------------

enum TrackPart : unsigned {
    // One bit per part that is saved and compared separately; kAllTrackParts is 0x7F and covers
    // all seven.
    kNotes = 1u << 0,
    kClefs = 1u << 1,
    kLouds = 1u << 2,
    kPanos = 1u << 3,
    kSources = 1u << 4,
    kEffects = 1u << 5,
    kTexts = 1u << 6,
    kAllTrackParts = (1u << 7) - 1,
};

enum MusicPart : unsigned {
    kTempo = 1u << 0,
    kBeats = 1u << 1,
    // kInfo covers the five texts and the level together.
    kInfo = 1u << 2,
    kAllMusicParts = (1u << 3) - 1,
};

// A note without its link and curves, which follow in a shared array: a tenth of the
// memory a Note object takes.
struct NoteValue {
    std::uint32_t position;
    std::uint8_t delay;
    std::int8_t pitch;
    std::int8_t tune;
    std::uint8_t string;
    std::int16_t loudness;
    std::int16_t duration;
    std::int16_t legato;
    std::int16_t reserved;
    // The counts let restoreNotes cut each note's points out of the shared curve array.
    std::int16_t portamentoCount;
    std::int16_t expressionCount;
};

// Each tuple holds every value field and never the `next` link, so comparing two copies looks only
// at content.
auto fields(const NoteValue& n)
{
    return std::tie(n.position, n.delay, n.pitch, n.tune, n.string, n.loudness, n.duration, n.legato,
                    n.reserved, n.portamentoCount, n.expressionCount);
}
auto fields(const CurvePoint& p) { return std::tie(p.x, p.y); }
auto fields(const Clef& c) { return std::tie(c.position, c.key, c.clef); }
auto fields(const LoudPoint& p) { return std::tie(p.position, p.loudness); }
auto fields(const PanoPoint& p) { return std::tie(p.position, p.x, p.y, p.z); }
auto fields(const TempoPoint& p) { return std::tie(p.position, p.tempo); }
auto fields(const Beat& b) { return std::tie(b.position, b.beats, b.beatTicks); }

template <class Value>
bool sameValues(const std::vector<Value>& a, const std::vector<Value>& b)
{
    // The four-iterator form returns false when the lengths differ instead of reading past the
    // shorter vector.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Value& x, const Value& y) { return fields(x) == fields(y); });
}

template <class Value>
std::size_t bytesOf(const std::vector<Value>& values)
{
    // Capacity rather than size, because spare room is memory the step still holds.
    return values.capacity() * sizeof(Value);
}

std::size_t bytesOf(const std::string& text)
{
    return text.capacity();
}

template <class Point>
std::vector<Point> pointValues(const Point* head)
{
    std::vector<Point> values;
    for (; head; head = head->next) {
        values.push_back(*head);
        // The copy still carries the live node's link. Nulling it means a node restored from the
        // copy starts with no pointer into the old list.
        values.back().next = nullptr;
    }
    return values;
}

template <class Point>
void restorePoints(Point*& head, const std::vector<Point>& values)
{
    destroyList(head);
    ListAppender<Point> append(head);
    for (const Point& value : values)
        append.add(new Point(value));
}

// Source or effect records one after the other, each as its length and its bytes.
template <class Node>
std::vector<std::uint8_t> entryValues(const Node* head)
{
    std::vector<std::uint8_t> bytes;
    for (; head; head = head->next) {
        // The length is written in native byte order. For example, entries of 3 and 5 bytes give
        // 2+3+2+5 = 12 bytes.
        const std::uint16_t length = head->entry.length();
        const auto* size = reinterpret_cast<const std::uint8_t*>(&length);
        bytes.insert(bytes.end(), size, size + sizeof length);
        bytes.insert(bytes.end(), head->entry.data(), head->entry.data() + length);
    }
    return bytes;
}

template <class Node>
void restoreEntries(Node*& head, const std::vector<std::uint8_t>& bytes)
{
    destroyList(head);
    ListAppender<Node> append(head);
    // Walks the layout written by entryValues; each record's length shows where the next record
    // begins.
    for (std::size_t at = 0; at < bytes.size();) {
        std::uint16_t length;
        std::copy_n(bytes.data() + at, sizeof length, reinterpret_cast<std::uint8_t*>(&length));
        at += sizeof length;
        append.add(new Node(EntryBlock(bytes.data() + at, length)));
        at += length;
    }
}

struct NoteValues {
    std::vector<NoteValue> notes;
    std::vector<CurvePoint> curves; // each note's portamento, then its expression
};

NoteValues noteValues(const Note* head)
{
    NoteValues values;
    for (; head; head = head->next) {
        values.notes.push_back({head->position, head->delay, head->pitch, head->tune, head->string,
                                head->loudness, head->duration, head->legato, head->reserved,
                                head->portamentoCount, head->expressionCount});
        // Points are appended in note order, portamento then expression, with no separators. The
        // counts in NoteValue mark the boundaries.
        if (head->portamento)
            values.curves.insert(values.curves.end(), head->portamento, head->portamento + head->portamentoCount);
        if (head->expression)
            values.curves.insert(values.curves.end(), head->expression, head->expression + head->expressionCount);
    }
    return values;
}

void restoreNotes(Note*& head, const NoteValues& values)
{
    destroyList(head);
    ListAppender<Note> append(head);
    // `curve` walks the shared array. For counts 3 and 2, the portamento comes from curves[0..3)
    // and the expression from [3..5), and the next note starts at 5.
    const CurvePoint* curve = values.curves.data();
    for (const NoteValue& value : values.notes) {
        Note* note = append.add(new Note);
        note->position = value.position;
        note->delay = value.delay;
        note->pitch = value.pitch;
        note->tune = value.tune;
        note->string = value.string;
        note->loudness = value.loudness;
        note->duration = value.duration;
        note->legato = value.legato;
        note->reserved = value.reserved;
        setPortamento(*note, curve, value.portamentoCount);
        // replaceCurve copies nothing for a negative count, so the walk is clamped at 0 and never
        // moves backwards.
        curve += std::max<int>(value.portamentoCount, 0);
        setExpression(*note, curve, value.expressionCount);
        curve += std::max<int>(value.expressionCount, 0);
    }
}

// The values of the parts of one track.
struct TrackValues {
    NoteValues notes;
    std::vector<Clef> clefs;
    std::vector<LoudPoint> louds;
    std::vector<PanoPoint> panos;
    std::vector<std::uint8_t> sources;
    std::vector<std::uint8_t> effects;
    std::string name;
    std::string comment;

    // Only the selected parts are read; the others stay empty.
    static TrackValues of(const Track& track, unsigned parts)
    {
        TrackValues v;
        if (parts & kNotes)
            v.notes = noteValues(track.notes);
        if (parts & kClefs)
            v.clefs = pointValues(track.clefs);
        if (parts & kLouds)
            v.louds = pointValues(track.loudPoints);
        if (parts & kPanos)
            v.panos = pointValues(track.panoPoints);
        if (parts & kSources)
            v.sources = entryValues(track.sources);
        if (parts & kEffects)
            v.effects = entryValues(track.effects);
        if (parts & kTexts) {
            v.name = track.name;
            v.comment = track.comment;
        }
        return v;
    }

    void restore(Track& track, unsigned parts) const
    {
        if (parts & kNotes)
            restoreNotes(track.notes, notes);
        if (parts & kClefs)
            restorePoints(track.clefs, clefs);
        if (parts & kLouds)
            restorePoints(track.loudPoints, louds);
        if (parts & kPanos)
            restorePoints(track.panoPoints, panos);
        if (parts & kSources)
            restoreEntries(track.sources, sources);
        if (parts & kEffects)
            restoreEntries(track.effects, effects);
        if (parts & kTexts) {
            track.name = name;
            track.comment = comment;
        }
        // Cleared for every restore, because the notes may have been rebuilt and the cursor could
        // otherwise point at a freed note.
        track.noteCursor = nullptr;
    }

    // The parts among `parts` whose values differ from `other`'s.
    unsigned differing(const TrackValues& other, unsigned parts) const
    {
        unsigned differ = 0;
        if ((parts & kNotes) && !(sameValues(notes.notes, other.notes.notes)
                                  && sameValues(notes.curves, other.notes.curves)))
            differ |= kNotes;
        if ((parts & kClefs) && !sameValues(clefs, other.clefs))
            differ |= kClefs;
        if ((parts & kLouds) && !sameValues(louds, other.louds))
            differ |= kLouds;
        if ((parts & kPanos) && !sameValues(panos, other.panos))
            differ |= kPanos;
        // Entries are compared as raw byte vectors, so any change in a length or in a byte counts.
        if ((parts & kSources) && sources != other.sources)
            differ |= kSources;
        if ((parts & kEffects) && effects != other.effects)
            differ |= kEffects;
        if ((parts & kTexts) && (name != other.name || comment != other.comment))
            differ |= kTexts;
        return differ;
    }

    // Frees the parts that are not kept and the spare capacity of the others.
    void keepOnly(unsigned parts)
    {
        // Building a fresh object and moving it in drops the unkept parts entirely.
        TrackValues kept;
        if (parts & kNotes)
            kept.notes = {{notes.notes.begin(), notes.notes.end()}, {notes.curves.begin(), notes.curves.end()}};
        if (parts & kClefs)
            kept.clefs.assign(clefs.begin(), clefs.end());
        if (parts & kLouds)
            kept.louds.assign(louds.begin(), louds.end());
        if (parts & kPanos)
            kept.panos.assign(panos.begin(), panos.end());
        if (parts & kSources)
            kept.sources.assign(sources.begin(), sources.end());
        if (parts & kEffects)
            kept.effects.assign(effects.begin(), effects.end());
        if (parts & kTexts) {
            kept.name = name;
            kept.comment = comment;
        }
        *this = std::move(kept);
    }

    std::size_t bytes() const
    {
        return bytesOf(notes.notes) + bytesOf(notes.curves) + bytesOf(clefs) + bytesOf(louds)
            + bytesOf(panos) + bytesOf(sources) + bytesOf(effects) + bytesOf(name) + bytesOf(comment);
    }
};

struct MusicValues {
    std::vector<TempoPoint> tempo;
    std::vector<Beat> beats;
    std::string name, author, executant, copyright, comment;
    // Meaningful only when kInfo was read.
    std::int16_t level = 0;

    static MusicValues of(const Durad& durad, unsigned parts)
    {
        MusicValues v;
        if (parts & kTempo)
            v.tempo = pointValues(durad.tempoPoints);
        if (parts & kBeats)
            v.beats = pointValues(durad.beats);
        if (parts & kInfo) {
            v.name = durad.name;
            v.author = durad.author;
            v.executant = durad.executant;
            v.copyright = durad.copyright;
            v.comment = durad.comment;
            v.level = durad.level;
        }
        return v;
    }

    void restore(Durad& durad, unsigned parts) const
    {
        if (parts & kTempo) {
            restorePoints(durad.tempoPoints, tempo);
            // The cursor pointed into the list that was just replaced.
            durad.tempoCursor = nullptr;
        }
        if (parts & kBeats)
            restorePoints(durad.beats, beats);
        if (parts & kInfo) {
            durad.name = name;
            durad.author = author;
            durad.executant = executant;
            durad.copyright = copyright;
            durad.comment = comment;
            durad.level = level;
        }
    }

    unsigned differing(const MusicValues& other, unsigned parts) const
    {
        unsigned differ = 0;
        if ((parts & kTempo) && !sameValues(tempo, other.tempo))
            differ |= kTempo;
        if ((parts & kBeats) && !sameValues(beats, other.beats))
            differ |= kBeats;
        // The five texts and the level are compared as one tuple; any difference marks kInfo.
        if ((parts & kInfo) && std::tie(name, author, executant, copyright, comment, level)
                != std::tie(other.name, other.author, other.executant, other.copyright, other.comment, other.level))
            differ |= kInfo;
        return differ;
    }

    void keepOnly(unsigned parts)
    {
        // Only tempo and beats are released. The info strings stay whether or not kInfo is kept,
        // and bytes() still counts them.
        if (!(parts & kTempo))
            std::vector<TempoPoint>().swap(tempo);
        if (!(parts & kBeats))
            std::vector<Beat>().swap(beats);
        tempo.shrink_to_fit();
        beats.shrink_to_fit();
    }

    std::size_t bytes() const
    {
        return bytesOf(tempo) + bytesOf(beats) + bytesOf(name) + bytesOf(author) + bytesOf(executant)
            + bytesOf(copyright) + bytesOf(comment);
    }
};

std::vector<Track*> trackOrder(const Durad& durad)
{
    // The step compares these pointer vectors to detect a reordering, an insertion or a removal.
    std::vector<Track*> order;
    for (Track* t = durad.tracks; t; t = t->next)
        order.push_back(t);
    return order;
}

bool contains(const std::vector<Track*>& tracks, const Track* track)
{
    return std::find(tracks.begin(), tracks.end(), track) != tracks.end();
}

// What a whole track takes while a step keeps it out of the Durad.
std::size_t trackBytes(const Track& track)
{
    std::size_t bytes = sizeof(Track);
    // A negative sum of curve counts adds no curve bytes.
    for (const Note* n = track.notes; n; n = n->next)
        bytes += sizeof(Note) + sizeof(CurvePoint) * static_cast<std::size_t>(std::max(0, n->portamentoCount + n->expressionCount));
    bytes += listCount(track.clefs) * sizeof(Clef) + listCount(track.loudPoints) * sizeof(LoudPoint)
        + listCount(track.panoPoints) * sizeof(PanoPoint);
    for (const SourceNode* s = track.sources; s; s = s->next)
        bytes += sizeof(SourceNode) + s->entry.length();
    for (const EffectNode* e = track.effects; e; e = e->next)
        bytes += sizeof(EffectNode) + e->entry.length();
    return bytes;
}

// `track` identifies the live Track object; `parts` says which of its values the step still holds.
struct SavedTrack {
    Track* track;
    unsigned parts;
    TrackValues values;
};

} // namespace

// ---- A step ----------------------------------------------------------------------

struct EditStep {
    // Set by push; it identifies the state after this step for the saved-point check.
    std::uint64_t id = 0;
    std::vector<SavedTrack> tracks;
    unsigned musicParts = 0;
    MusicValues music;
    // The track order on the other side of the step, when the step changed it, and
    // the tracks that are out of the Durad on this side; the step owns them.
    bool hasOrder = false;
    std::vector<Track*> order;
    std::vector<Track*> parked;
    std::size_t bytes = 0;

    EditStep() = default;
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;
    ~EditStep()
    {
        // Parked tracks are out of the Durad and owned by the step, so they die with it. Tracks
        // that are linked into the Durad are never deleted here.
        for (Track* track : parked)
            delete track;
    }

    // An empty step is never pushed.
    bool empty() const { return tracks.empty() && musicParts == 0 && !hasOrder; }

    // Drops what came out of the step unchanged; tracks made and removed within it go.
    void finish(const Durad& durad)
    {
        // The order is settled first, so tracks created within the step leave `tracks` before
        // values are compared.
        if (hasOrder)
            finishOrder(durad);
        for (SavedTrack& saved : tracks) {
            // Narrows the parts to those that differ from the live state. A track saved with all
            // seven parts whose notes alone changed keeps only kNotes.
            saved.parts = saved.values.differing(TrackValues::of(*saved.track, saved.parts), saved.parts);
            saved.values.keepOnly(saved.parts);
        }
        // Tracks in which nothing changed are dropped.
        std::erase_if(tracks, [](const SavedTrack& saved) { return saved.parts == 0; });
        musicParts = music.differing(MusicValues::of(durad, musicParts), musicParts);
        music.keepOnly(musicParts);
        countBytes();
    }

    void finishOrder(const Durad& durad)
    {
        // A track that was not there before the step is undone as a whole with the
        // order, so its contents need no saving; one made and removed again is gone.
        std::erase_if(tracks, [this](const SavedTrack& saved) { return !contains(order, saved.track); });
        std::erase_if(parked, [this](Track* track) {
            if (contains(order, track))
                return false;
            delete track;
            return true;
        });
        // An order back where it began, for example a track moved and then moved back, counts as
        // no order change.
        if (order == trackOrder(durad))
            hasOrder = false;
    }

    void countBytes()
    {
        // Recounted after finish and after every swap, because the held values change size.
        bytes = sizeof(EditStep) + music.bytes() + bytesOf(order) + bytesOf(parked);
        for (const SavedTrack& saved : tracks)
            bytes += sizeof(SavedTrack) + saved.values.bytes();
        for (const Track* track : parked)
            bytes += trackBytes(*track);
    }
};

namespace {

// The live and the saved side change places.
void swapOrder(Durad& durad, EditStep& step)
{
    // Example, undoing the addition of track C: live is [A,B,C] and step.order is [A,B]. C is
    // parked, the Durad relinks A and B, and step.order becomes [A,B,C] for the redo. Tracks
    // parked before the swap are relinked, so replacing step.parked hands them back without
    // deleting them.
    std::vector<Track*> live = trackOrder(durad);
    std::vector<Track*> parked;
    for (Track* track : live)
        if (!contains(step.order, track))
            parked.push_back(track);
    // Only the head is reset; the Track objects are reused, not freed.
    durad.tracks = nullptr;
    ListAppender<Track> append(durad.tracks);
    for (Track* track : step.order)
        append.add(track);
    step.order = std::move(live);
    step.parked = std::move(parked);
}

int indexOf(const Durad& durad, const Track* track)
{
    int index = 0;
    for (const Track* t = durad.tracks; t; t = t->next, ++index)
        if (t == track)
            return index;
    // -1 means the track is parked, not linked.
    return -1;
}

} // namespace

// ---- The history -----------------------------------------------------------------

EditHistory::EditHistory() = default;
EditHistory::~EditHistory() = default;

void EditHistory::begin()
{
    // Nested begins share one step; only the outermost creates it.
    if (depth_++ == 0)
        open_ = std::make_unique<EditStep>();
}

void EditHistory::end(Durad& durad)
{
    // An end without a begin is ignored, and inner ends only lower the depth.
    if (depth_ == 0 || --depth_ > 0)
        return;
    std::unique_ptr<EditStep> step = std::move(open_);
    step->finish(durad);
    // An edit that changed nothing leaves no step.
    if (!step->empty())
        push(std::move(step));
}

void EditHistory::saveTrack(const Track& track)
{
    if (!open_)
        return;
    // Only the first snapshot of a track per step counts, so the step keeps the state from before
    // the edit however often the track is touched.
    for (const SavedTrack& saved : open_->tracks)
        if (saved.track == &track)
            return;
    // The pointer is later used to restore values into this same track.
    open_->tracks.push_back({const_cast<Track*>(&track), kAllTrackParts, TrackValues::of(track, kAllTrackParts)});
}

void EditHistory::saveMusic(const Durad& durad)
{
    // A nonzero musicParts means the music is already saved in this step.
    if (!open_ || open_->musicParts != 0)
        return;
    open_->musicParts = kAllMusicParts;
    open_->music = MusicValues::of(durad, kAllMusicParts);
}

void EditHistory::saveTrackOrder(const Durad& durad)
{
    if (!open_ || open_->hasOrder)
        return;
    open_->hasOrder = true;
    open_->order = trackOrder(durad);
}

void EditHistory::releaseTrack(Track* track)
{
    // With the order recorded, a removed track is parked so that undo can link it back. Otherwise
    // it is deleted at once, so callers must record the order before removing a track for the
    // removal to be undoable.
    if (open_ && open_->hasOrder)
        open_->parked.push_back(track);
    else
        delete track;
}

void EditHistory::push(std::unique_ptr<EditStep> step)
{
    // A new step discards every redo step past the cursor, and their parked tracks with them.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(cursor_), steps_.end());
    step->id = nextId_++;
    steps_.push_back(std::move(step));
    cursor_ = steps_.size();
    // The oldest steps go while more than one remains and the total exceeds kMemoryLimit. baseId_
    // takes the dropped step's id, because the new starting state is the one after that step. For
    // ids 5,6,7 saved at 5, dropping 5 sets baseId_ to 5, and undoing to cursor 0 still reports
    // the saved state.
    while (steps_.size() > 1 && bytes() > kMemoryLimit) {
        baseId_ = steps_.front()->id;
        steps_.pop_front();
        --cursor_;
    }
}

void EditHistory::swapStep(Durad& durad, EditStep& step)
{
    for (SavedTrack& saved : step.tracks) {
        // Live values are taken first, the saved ones restored, and the live ones kept. The step
        // then holds the opposite side, ready for the next undo or redo.
        TrackValues live = TrackValues::of(*saved.track, saved.parts);
        saved.values.restore(*saved.track, saved.parts);
        saved.values = std::move(live);
    }
    if (step.musicParts) {
        MusicValues live = MusicValues::of(durad, step.musicParts);
        step.music.restore(durad, step.musicParts);
        step.music = std::move(live);
    }
    // Values restore into Track objects whether they are linked or parked, so the order can be
    // swapped afterwards.
    if (step.hasOrder)
        swapOrder(durad, step);
    step.countBytes();

    // The views hear of every track the step touched, as they would of an edit.
    std::vector<int> touched;
    for (const SavedTrack& saved : step.tracks)
        if (const int index = indexOf(durad, saved.track); index >= 0)
            touched.push_back(index);
    // When the order changed, every index may have shifted, so every remaining track is reported.
    if (step.hasOrder) {
        touched.clear();
        for (int i = 0; i < trackCount(durad); ++i)
            touched.push_back(i);
    }
    for (int index : touched)
        trackAt(durad, index)->changed = 1;
    durad.changed = 1;
    // undo and redo move cursor_ before swapping, so atSaved already sees the new position.
    // Landing on the saved step clears every flag set just above.
    if (atSaved())
        clearChanged(durad);
    for (int index : touched)
        notifyChanged(durad, 0, static_cast<WParam>(index));
    if (step.musicParts)
        notifyChanged(durad, 0, static_cast<WParam>(-1));
}

bool EditHistory::canUndo() const
{
    // An open step that has recorded something also counts as undoable.
    return cursor_ > 0 || (open_ && !open_->empty());
}

bool EditHistory::canRedo() const
{
    // Redo is unavailable while an open edit holds changes, because pushing that step will discard
    // the redo steps.
    return cursor_ < steps_.size() && !(open_ && !open_->empty());
}

bool EditHistory::undo(Durad& durad)
{
    // Refused while an edit is open, since the open step's snapshots would no longer match.
    if (depth_ > 0 || cursor_ == 0)
        return false;
    --cursor_;
    swapStep(durad, *steps_[cursor_]);
    return true;
}

bool EditHistory::redo(Durad& durad)
{
    if (depth_ > 0 || cursor_ == steps_.size())
        return false;
    // The cursor moves before the swap so that atSaved inside swapStep sees the new position.
    ++cursor_;
    swapStep(durad, *steps_[cursor_ - 1]);
    return true;
}

void EditHistory::clear()
{
    // An open step is replaced by an empty one, so the depth still matches the pending end calls.
    if (open_)
        open_ = std::make_unique<EditStep>();
    steps_.clear();
    cursor_ = 0;
    // A fresh id that no earlier step has used, so no earlier markSaved matches the cleared state.
    baseId_ = nextId_++;
    savedId_ = 0;
}

void EditHistory::markSaved()
{
    savedId_ = currentId();
}

bool EditHistory::atSaved() const
{
    return currentId() == savedId_;
}

std::uint64_t EditHistory::currentId() const
{
    // The id of the last applied step, or baseId_ at the start of the history.
    return cursor_ > 0 ? steps_[cursor_ - 1]->id : baseId_;
}

std::size_t EditHistory::bytes() const
{
    std::size_t total = 0;
    for (const auto& step : steps_)
        total += step->bytes;
    return total;
}

// ---- Hooks -----------------------------------------------------------------------

void recordTrack(Durad& durad, const Track& track)
{
    durad.history->saveTrack(track);
}

void recordMusic(Durad& durad)
{
    durad.history->saveMusic(durad);
}

void recordTrackOrder(Durad& durad)
{
    durad.history->saveTrackOrder(durad);
}

void releaseTrack(Durad& durad, Track* track)
{
    durad.history->releaseTrack(track);
}

bool touchTrack(Durad& durad, int track)
{
    // Returns false when the history is not recording. With -1 it saves the music; otherwise it
    // returns whether the index named a track.
    if (!durad.history->recording())
        return false;
    if (track == -1) {
        recordMusic(durad);
        return true;
    }
    const Track* t = trackAt(durad, track);
    if (t)
        recordTrack(durad, *t);
    return t != nullptr;
}

void beginEdit(Durad& durad)
{
    durad.history->begin();
}

void endEdit(Durad& durad)
{
    durad.history->end(durad);
}

} // namespace orlim
