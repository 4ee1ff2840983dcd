// Every song of openttd-openmsx laid out as the staff view shows it, at the start, in
// the middle and at the end, at the smallest and the largest staff step: real files
// bring chords, voices, glide marks and ties the small fixtures do not, and the
// sanitizers watch every table the notation indexes.
#include <filesystem>

#include <gtest/gtest.h>

#include "editor/views/staff/StaffScene.h"
#include "platform/MessageBox.h"
#include "tests/staff/StaffTestSupport.h"
#include "tests/support/OpenmsxSongs.h"

namespace orlim::testing {
namespace {

TEST(StaffSongs, EveryOpenmsxSongLaysOutOnEveryScreenTried)
{
    const std::vector<std::filesystem::path> songs = openmsxSongs();
    ASSERT_FALSE(songs.empty()) << "install openttd-openmsx (scripts/install-deps.sh)";
    MessageBoxRecorder boxes;
    for (const std::filesystem::path& song : songs) {
        SCOPED_TRACE(song.filename().string());
        Music music = makeMusic();
        ASSERT_EQ(musFileOpen(music.get(), song.c_str()), 1);
        const int measures = musGetMeasureIndex(music.get(), musGetDuradLength(music.get()));
        std::size_t notes = 0;
        for (const int step : {2, 8}) {
            staff::StaffSettings settings;
            settings.step = step;
            for (const int first : {0, measures / 2, measures}) {
                const staff::StaffScene scene = staff::buildStaffScene(music.get(), settings, first, 0, 1920, 1080);
                EXPECT_FALSE(scene.measureSlots.empty());
                for (const auto& track : scene.lists)
                    for (const auto& list : track)
                        notes += list.size();
            }
        }
        EXPECT_GT(notes, 0u);
    }
}

} // namespace
} // namespace orlim::testing
