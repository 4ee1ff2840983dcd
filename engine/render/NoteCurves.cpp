/*
 * Builds and reads the note curves' breakpoint tables. Entries are appended through push, which
 * widens capacity by a fixed step; only the level table is then sorted and thinned by tidy, and
 * may be shifted. Each at() turns a fraction of the duration into table time and moves its cursor
 * forward past every entry at or before that time. It then interpolates between the cursor's entry
 * and the next, or returns the last entry's value once the cursor is on it. The level table caches
 * its segment's slope, so rewind must come before its first at().
 */
#include "engine/render/NoteCurves.h"

#include "engine/render/SynthMath.h"

namespace orlim {
namespace {

// Tables grow by this many entries at a time.
constexpr std::size_t kGrowth = 64;

template <class Entry>
void push(std::vector<Entry>& entries, const Entry& entry)
{
    // Reserving a fixed step more keeps growth linear: a new table reserves 64, then 128, then 192
    // entries.
    if (entries.size() == entries.capacity())
        entries.reserve(entries.capacity() + kGrowth);
    entries.push_back(entry);
}

// Interpolation between two table entries: floor((t - t0) x (v1 - v0) / (t1 - t0)).
std::int64_t between(std::int64_t t, std::int64_t t0, std::int64_t v0, std::int64_t t1, std::int64_t v1)
{
    // t1 must differ from t0; with v0 = 0, v1 = 100 over times 0..10000 and t = 2500, the result
    // is 25.
    return v0 + floorDivide((t - t0) * (v1 - v0), t1 - t0);
}

} // namespace

void LevelTable::add(std::uint32_t time, std::int64_t level)
{
    // Levels beyond the 16-bit range are saturated on entry, so later sums start from int16
    // values.
    push(entries_, Entry{time, saturatedInt16(level)});
}

void LevelTable::tidy()
{
    // The entries come as a few ascending runs: a stable insertion sort is quick
    // and needs no memory of its own.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        const Entry entry = entries_[i];
        std::size_t j = i;
        while (j > 0 && entries_[j - 1].time > entry.time) {
            entries_[j] = entries_[j - 1];
            --j;
        }
        entries_[j] = entry;
    }
    // Equal times are now adjacent, in the order they were added, because the sort is stable, so
    // keeping the first of each run keeps the earliest entry.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (kept == 0 || entries_[kept - 1].time != entries_[i].time)
            entries_[kept++] = entries_[i];
    entries_.resize(kept);
    // After a removal the walk goes on with the next place, so the entry that moved
    // up is not compared again.
    for (std::size_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].level == entries_[i - 1].level && i + 1 != entries_.size())
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

void LevelTable::shift(std::int64_t offset)
{
    // Saturating after the add keeps a large offset from wrapping: 32000 shifted by 1000 gives
    // 32767.
    for (Entry& entry : entries_)
        entry.level = saturatedInt16(entry.level + offset);
}

void LevelTable::rewind()
{
    cursor_ = 0;
    // The slope is taken here because at() recomputes it only when its cursor moves.
    takeSlope();
}

void LevelTable::takeSlope()
{
    // On the last entry no slope is taken, and at() returns that entry's level without one. After
    // tidy no two times are equal, so the divisor is not zero.
    if (cursor_ + 1 < entries_.size()) {
        const Entry& a = entries_[cursor_];
        const Entry& b = entries_[cursor_ + 1];
        slope_ = static_cast<double>(b.level - a.level) /
                 static_cast<double>(std::int64_t{b.time} - std::int64_t{a.time});
    }
}

int LevelTable::at(double fraction)
{
    const std::int64_t t = curveTime(fraction);
    bool moved = false;
    while (cursor_ + 1 < entries_.size() && entries_[cursor_ + 1].time <= t) {
        ++cursor_;
        moved = true;
    }
    if (moved)
        takeSlope();
    const Entry& entry = entries_[cursor_];
    if (cursor_ + 1 >= entries_.size())
        return entry.level;
    // Between (0, -600) and (10000, 0) the slope is 0.06 mB per unit; a fraction of 0.5 gives t =
    // 5000 and -600 + 300 = -300 mB.
    return static_cast<int>(entry.level + floorToInt64(static_cast<double>(t - entry.time) * slope_));
}

void PanTable::add(std::uint32_t time, PanTriple pan)
{
    push(entries_, Entry{time, pan});
}

PanTriple PanTable::at(double fraction)
{
    const std::int64_t t = curveTime(fraction);
    // The cursor never goes back, so until rewind a fraction smaller than an earlier one is read
    // on the later segment.
    while (cursor_ + 1 < entries_.size() && entries_[cursor_ + 1].time <= t)
        ++cursor_;
    const Entry& entry = entries_[cursor_];
    if (cursor_ + 1 >= entries_.size())
        return entry.pan;
    const Entry& next = entries_[cursor_ + 1];
    const auto coordinate = [&](std::int16_t c0, std::int16_t c1) {
        // Each coordinate is interpolated on its own and saturated back to 16 bits.
        return saturatedInt16(between(t, entry.time, c0, next.time, c1));
    };
    return {coordinate(entry.pan.x, next.pan.x), coordinate(entry.pan.y, next.pan.y),
            coordinate(entry.pan.z, next.pan.z)};
}

void PitchTable::add(std::uint32_t time, std::int64_t pitch)
{
    push(entries_, Entry{time, saturatedInt16(pitch)});
}

int PitchTable::at(double fraction)
{
    const std::int64_t t = curveTime(fraction);
    while (cursor_ + 1 < entries_.size() && entries_[cursor_ + 1].time <= t)
        ++cursor_;
    const Entry& entry = entries_[cursor_];
    if (cursor_ + 1 >= entries_.size())
        return entry.pitch;
    const Entry& next = entries_[cursor_ + 1];
    // Unlike the level, the pitch is interpolated in integers on each call, with no cached slope.
    return static_cast<int>(between(t, entry.time, entry.pitch, next.time, next.pitch));
}

} // namespace orlim
