/*
 * Turns one measure's notes into staff entries and decides how they are written.
 * prepareMeasureList places each note by its tick and spells its pitch against the key of the clef
 * in force, which gives its vertical position and accidental. It then rounds each length to a
 * displayed value and hands the list to layoutEntries. layoutEntries marks chords and joins
 * touching notes into stem groups. It then lets settleOverlappingGroups fix each group's stem
 * direction as the sign of its number (positive up), moves the stem to the chord's outermost head
 * and shifts adjacent heads aside. Several passes stop at the first later time, so entries are
 * expected in ascending time order.
 */
#include "editor/views/staff/StaffNotation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orlim::staff {
namespace {

using namespace entry;

// Nine degrees give a B below C and a C above B: key 7 turns index 0 into 0 (B sharp), and key -7
// turns index 8 into 11 (C flat).
constexpr int kDegrees = 9;
// Semitones of the degrees B below, C, D, E, F, G, A, B, C above.
constexpr std::array<int, kDegrees> kNaturals = {-1, 0, 2, 4, 5, 7, 9, 11, 12};

// Degrees each further sharp (F C G D A E B) or flat (B E A D G C F) changes.
struct KeyChange {
    int first;
    int second; // -1 when only one degree
};
// Entries are degree indices: F is 4, C is 1 and 8, and B is 7 and 0, so both copies of C and B
// change together.
constexpr std::array<KeyChange, 7> kSharpOrder = {{{4, -1}, {1, 8}, {5, -1}, {2, -1}, {6, -1}, {3, -1}, {7, 0}}};
constexpr std::array<KeyChange, 7> kFlatOrder = {{{7, 0}, {3, -1}, {6, -1}, {2, -1}, {5, -1}, {1, 8}, {4, -1}}};

int floorDiv(int a, int b)
{
    // Rounds toward negative infinity: floorDiv(-1, 12) is -1 and floorMod(-1, 12) is 11, so
    // negative pitches still get a pitch class in 0..11.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int floorMod(int a, int b)
{
    return a - floorDiv(a, b) * b;
}

std::array<int, kDegrees> keyedSemitones(int key)
{
    // Applies the first |key| changes, at most 7: key 2 raises F and both Cs, giving keyed[4] = 6,
    // keyed[1] = 1 and keyed[8] = 13.
    std::array<int, kDegrees> keyed = kNaturals;
    const int count = std::min(std::abs(key), 7);
    const auto& order = key > 0 ? kSharpOrder : kFlatOrder;
    const int change = key > 0 ? 1 : -1;
    for (int i = 0; i < count; ++i) {
        keyed[static_cast<std::size_t>(order[static_cast<std::size_t>(i)].first)] += change;
        if (order[static_cast<std::size_t>(i)].second >= 0)
            keyed[static_cast<std::size_t>(order[static_cast<std::size_t>(i)].second)] += change;
    }
    return keyed;
}

bool isNoteOfGroup(const StaffEntry& e, int group)
{
    return e.group == group && group != 0;
}

// Stem directions: notes of different groups that sound together get opposite stems.
void settleOverlappingGroups(std::vector<StaffEntry>& entries)
{
    const std::size_t n = entries.size();
    auto relabel = [&](int from, int to) {
        for (StaffEntry& e : entries)
            if (e.group == from)
                e.group = to;
    };
    auto settle = [&](int group) {
        for (StaffEntry& e : entries)
            if (isNoteOfGroup(e, group))
                e.kind |= kSettled;
    };
    auto sumFrom = [&](std::size_t from, int group) {
        long sum = 0;
        for (std::size_t k = from; k < n; ++k)
            if (isNoteOfGroup(entries[k], group))
                sum += entries[k].y;
        return sum;
    };
    for (std::size_t a = 0; a < n; ++a) {
        if (entries[a].group == 0 || entries[a].is(kSettled))
            continue;
        int g = entries[a].group;
        long end = long{entries[a].time} + entries[a].length;
        for (std::size_t b = a + 1; b < n; ++b) {
            const StaffEntry& other = entries[b];
            if (other.group == g) {
                end = long{other.time} + other.length;
                continue;
            }
            if (other.group == 0)
                continue;
            // An entry starting exactly at the run's end does not overlap and is skipped, while a
            // later start ends the search.
            if (other.time > end)
                break;
            if (other.time >= end)
                continue;
            const int h = other.group;
            int newG = g;
            int newH = h;
            // A settled partner keeps its sign and this still positive group takes the opposite
            // one. Otherwise, the group whose notes from here on have the larger y sum, lying
            // lower, becomes negative and gets stems down.
            if (other.is(kSettled)) {
                if (h > 0)
                    newG = -g;
            } else if (sumFrom(a, g) > sumFrom(b, h)) {
                newG = -g;
            } else {
                newH = -h;
            }
            if (newG != g)
                relabel(g, newG);
            if (newH != h)
                relabel(h, newH);
            settle(newG);
            settle(newH);
            break;
        }
    }
    // Groups that meet no other: above the centre line stems go down.
    for (StaffEntry& first : entries) {
        if (first.group == 0 || first.is(kSettled))
            continue;
        const int g = first.group;
        long sum = 0;
        for (const StaffEntry& e : entries)
            if (e.group == g)
                sum += e.y;
        // A group whose y values sum to -20 lies above the centre and becomes -g; a sum of 0 keeps
        // stems up.
        const int direction = sum < 0 ? -g : g;
        for (StaffEntry& e : entries)
            if (e.group == g) {
                e.group = direction;
                e.kind |= kSettled;
            }
    }
}

bool sameChord(const StaffEntry& a, const StaffEntry& b)
{
    return !b.is(kGlide) && a.time == b.time && a.length == b.length;
}

// Of consecutive candidates that start where a beamed run ends, the one nearest in
// staff position to the run's last note continues it, so voices keep their beams.
std::size_t nearestCandidate(const std::vector<StaffEntry>& entries, std::size_t first, int lastY, bool shortClass)
{
    // Ties keep the earlier entry. The caller has already checked that entries[first] qualifies.
    std::size_t best = first;
    for (std::size_t k = first + 1; k < entries.size(); ++k) {
        const StaffEntry& e = entries[k];
        if (e.time != entries[first].time)
            break;
        if (e.group != 0 || e.is(kFollower | kGlide) || (e.length < 32) != shortClass)
            continue;
        if (std::abs(e.y - lastY) < std::abs(entries[best].y - lastY))
            best = k;
    }
    return best;
}

} // namespace

// Staff-step offset of a clef kind; 0, passed when no clef applies, and every kind not listed take
// the default.
int clefOffset(int clefKind)
{
    switch (clefKind) {
    case 1: return -6;
    case 2: return -1;
    case 3: return 13;
    case 4: return -13;
    case 5: return -4;
    case 6: return -2;
    case 7: return 0;
    case 8: return 2;
    case 9: return 4;
    default: return 6;
    }
}

Spelling spell(int pitch, int key)
{
    key = std::clamp(key, -7, 7);
    const std::array<int, kDegrees> keyed = keyedSemitones(key);
    Spelling result;
    result.pitchClass = floorMod(pitch, 12);
    int degree = 0;
    // The starting degree is the highest natural at or below the pitch class: 6 gives degree 4.
    // Index 8 never qualifies.
    for (int i = 0; i < kDegrees; ++i)
        if (kNaturals[static_cast<std::size_t>(i)] <= result.pitchClass)
            degree = i;
    bool inKey = false;
    // A degree whose keyed semitone matches wins, so with B flat in the key, pitch class 10
    // becomes degree 7 instead of 6.
    for (int j = 0; j < kDegrees; ++j) {
        if (keyed[static_cast<std::size_t>(j)] == result.pitchClass) {
            degree = j;
            inKey = true;
            break;
        }
    }
    result.step = 7 * floorDiv(pitch, 12) + degree - 36;
    result.keyed = keyed[static_cast<std::size_t>(degree)];
    result.natural = kNaturals[static_cast<std::size_t>(degree)];
    // In a flat key a note outside it is written as the flat of the next degree.
    if (key < 0 && !inKey && result.keyed == result.natural)
        ++result.step;
    return result;
}

std::array<int, 7> keyAdjustments(int key)
{
    const std::array<int, kDegrees> keyed = keyedSemitones(std::clamp(key, -7, 7));
    std::array<int, 7> adjustments{};
    for (std::size_t i = 0; i < adjustments.size(); ++i)
        adjustments[i] = keyed[i + 1] - kNaturals[i + 1];
    return adjustments;
}

int accidentalFor(const Spelling& spelling, int key, int previous)
{
    // previous is the sign of the nearest earlier entry at the same y in the measure, so a sign is
    // written only when it differs from that one.
    const int pc = spelling.pitchClass;
    const int a = spelling.keyed;
    const int n = spelling.natural;
    // Above the keyed degree: a flatted degree needs a natural, and an unaltered one needs a
    // sharp, or a flat in flat keys. Either is omitted when an earlier sharp or flat stands there.
    if (pc > a) {
        if (a < n)
            return previous == kNatural ? 0 : kNatural;
        if (a == n && (previous == 0 || previous == kNatural))
            return key < 0 ? kFlat : kSharp;
        return 0;
    }
    if (pc < a)
        return a > n && previous != kNatural ? kNatural : 0;
    // On the keyed degree, a sign only restores the key after an earlier natural, or restores
    // natural after an earlier sharp or flat.
    if (a > n)
        return previous == kNatural ? kSharp : 0;
    if (a < n)
        return previous == kNatural ? kFlat : 0;
    return previous == kSharp || previous == kFlat ? kNatural : 0;
}

int displayedDuration(int length, bool& dotted)
{
    dotted = false;
    int d = std::min(length, 192);
    // Without this, 3 would give b = 2 and 2 * (3 - 2) - 2 = 0, a dotted 3.
    if (d == 3)
        d = 2;
    if (d <= 0)
        return 0;
    int b = 1;
    while (b * 2 <= d)
        b *= 2;
    // Within an eighth of the next power it rounds up: 30 gives b = 16, and 32 - 30 = 2 <= 4, so
    // 32.
    if (2 * b - d <= 2 * b / 8)
        return 2 * b;
    // Within half a tick of one and a half b it is dotted: 48 gives a dotted 48, while 47 gives 2
    // and falls back to 32.
    if (std::abs(2 * (d - b) - b) <= 1) {
        dotted = true;
        return b + b / 2;
    }
    return b;
}

void layoutEntries(std::vector<StaffEntry>& entries, int step)
{
    const std::size_t n = entries.size();
    for (StaffEntry& e : entries)
        e.group = 0;

    // Chords: notes of one start and value share the first one's stem.
    for (std::size_t i = 0; i < n; ++i) {
        if (entries[i].is(kGlide | kFollower))
            continue;
        // A later entry of equal start and length, not a glide, becomes a follower sharing i's
        // stem.
        for (std::size_t j = i + 1; j < n && entries[j].time <= entries[i].time; ++j)
            if (sameChord(entries[i], entries[j]))
                entries[j].kind |= kFollower;
    }

    // Stem groups: runs of notes that follow each other without a gap, beamed ones
    // (shorter than a quarter) and the others apart.
    int nextGroup = 1;
    for (std::size_t i = 0; i < n; ++i) {
        StaffEntry& opener = entries[i];
        if (opener.is(kGlide | kFollower) || opener.group != 0)
            continue;
        const int group = nextGroup++;
        const bool shortClass = opener.length < 32;
        opener.group = group;
        long end = long{opener.time} + opener.length;
        int lastY = opener.y;
        for (std::size_t j = i + 1; j < n; ++j) {
            const StaffEntry& candidate = entries[j];
            if (candidate.is(kGlide | kFollower) || candidate.group != 0)
                continue;
            // Lengths here are the displayed values, so rounding decides which notes touch. Among
            // several candidates starting at the end, the one nearest the last head's y joins and
            // extends the run.
            if (candidate.time > end)
                break;
            if (candidate.time != end || (candidate.length < 32) != shortClass)
                continue;
            StaffEntry& joined = entries[nearestCandidate(entries, j, lastY, shortClass)];
            joined.group = group;
            end += joined.length;
            lastY = joined.y;
        }
    }

    settleOverlappingGroups(entries);

    // The stem of a chord belongs to its outermost note: the highest with the stem up,
    // the lowest with the stem down.
    for (std::size_t i = 0; i < n; ++i) {
        if (entries[i].group == 0 || entries[i].is(kGlide))
            continue;
        const bool up = entries[i].group > 0;
        std::size_t owner = i;
        for (std::size_t j = i + 1; j < n && entries[j].time == entries[i].time; ++j) {
            if (!sameChord(entries[i], entries[j]))
                continue;
            if (up ? entries[j].y < entries[owner].y : entries[j].y > entries[owner].y)
                owner = j;
        }
        if (owner == i)
            continue;
        // The owner takes over the group and settled flag; the former stem note becomes a
        // groupless follower.
        entries[owner].group = entries[i].group;
        entries[owner].kind = (entries[owner].kind & ~kFollower) | (entries[i].kind & kSettled);
        entries[i].group = 0;
        entries[i].kind |= kFollower;
    }

    // Seconds: the second of two heads a step apart moves aside; a follower learns the
    // side from its chord's owner.
    for (std::size_t i = 1; i < n; ++i) {
        StaffEntry& e = entries[i];
        const StaffEntry& before = entries[i - 1];
        // Only list neighbours are compared: same x and at most one step apart, with the earlier
        // one not itself displaced, so in a cluster every second head moves.
        if (e.x != before.x || before.is(kDisplaced) || std::abs(e.y - before.y) > step)
            continue;
        e.kind |= kDisplaced;
        if (!e.is(kFollower))
            continue;
        // A displaced follower borrows its chord owner's group to know its stem side.
        for (const StaffEntry& owner : entries)
            if (!owner.is(kFollower | kGlide) && owner.time == e.time && owner.length == e.length) {
                e.group = owner.group;
                break;
            }
    }
}

std::vector<StaffEntry> prepareMeasureList(const MeasureNote* notes, int count, std::uint32_t measureStart,
                                           int step, int scale, const ClefAt& clefAt)
{
    std::vector<StaffEntry> entries;
    if (!notes || count <= 0)
        return entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const MeasureNote& note = notes[i];
        StaffEntry e;
        e.time = note.time;
        // Pitches are divided by 100 with truncation toward zero, and only the glide and tie flags
        // come from the note.
        e.pitch = note.pitch / 100;
        e.length = note.length;
        // pieceLength keeps the raw length, since length is replaced by a displayed value below.
        e.pieceLength = note.length;
        e.kind = note.kind & (kGlide | kTiedIn | kTiedOver);
        e.x = static_cast<std::int32_t>((std::int64_t{note.time} - measureStart) * scale);
        if (e.is(kGlide))
            e.x -= 3 * step;
        entries.push_back(e);
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        StaffEntry& e = entries[i];
        const Clef* clef = clefAt(static_cast<std::uint32_t>(e.time));
        const int key = clef ? clef->key : 0;
        const Spelling spelling = spell(e.pitch, key);
        // With step 4, clef offset 6 and spelling step 2 give y = 16, so higher pitches get
        // smaller y.
        e.y = step * (clefOffset(clef ? clef->clef : 0) - spelling.step);
        int previous = 0;
        for (std::size_t k = i; k-- > 0;)
            if (entries[k].y == e.y && entries[k].is(kAccidentals)) {
                previous = entries[k].kind & kAccidentals;
                break;
            }
        e.kind |= accidentalFor(spelling, key, previous);
    }

    // Glides keep their raw length. The others are rounded before layoutEntries, which groups by
    // these lengths.
    for (StaffEntry& e : entries) {
        if (e.is(kGlide))
            continue;
        bool dotted = false;
        e.length = displayedDuration(e.length, dotted);
        if (dotted)
            e.kind |= kDotted;
    }
    layoutEntries(entries, step);
    return entries;
}

} // namespace orlim::staff
