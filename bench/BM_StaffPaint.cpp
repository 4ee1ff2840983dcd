// The staff view on a large song: one paint of a full-HD view (layout from one
// measure table, then drawing off screen) at the start and in the middle of a
// 40,000-note song, and File -> Open of that song as a MIDI file up to the first
// painted staff. Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"
#include "editor/views/staff/StaffPainter.h"
#include "editor/views/staff/StaffScene.h"
#include "engine/include/durad.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The project's demo song grown to 40,000 notes, written once per run.
const std::string& largeSong()
{
    static const std::string path = orlim::bench::makeDemoSong("orlim-bench-40000.mid", "--notes 40000");
    return path;
}

Durad* openSong()
{
    orlim::setMessagePresenter([](orlim::WindowHandle, const std::string&, const std::string&,
                                  orlim::MessageButtons) { return orlim::MessageAnswer::Ok; });
    musSetMIDPreset("midiset.pre");
    Durad* music = musCreateDurad(nullptr);
    musFileOpen(music, largeSong().c_str());
    return music;
}

void paintOnce(Durad* music, int firstMeasure, QImage& image)
{
    const orlim::staff::StaffScene scene =
        orlim::staff::buildStaffScene(music, orlim::staff::StaffSettings{}, firstMeasure, 0, kWidth, kHeight);
    QPainter painter(&image);
    orlim::staff::paintStaffPicture(painter, scene.picture);
}

void BM_StaffPaint(benchmark::State& state)
{
    Durad* music = openSong();
    const int measures = musGetMeasureIndex(music, musGetDuradLength(music));
    const int firstMeasure = static_cast<int>(state.range(0)) * measures / 2;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state)
        paintOnce(music, firstMeasure, image);
    int notes = 0;
    for (int track = 0; track < musGetTrackCount(music); ++track) {
        int last = track;
        if (MeasureCell** table = musGetGMeasure(music, track, &last, 0, measures))
            for (int m = 0; m <= measures; ++m)
                notes += table[0][m].count;
    }
    state.counters["notes"] = notes;
    state.counters["measures"] = measures;
    musDeleteDurad(music);
}
BENCHMARK(BM_StaffPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenToFirstPaint(benchmark::State& state)
{
    largeSong();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        Durad* music = openSong();
        paintOnce(music, 0, image);
        state.PauseTiming();
        musDeleteDurad(music);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
