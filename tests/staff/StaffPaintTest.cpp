// The painted staff: pixels of an off-screen picture where the layout puts staff
// lines, bar lines, the ruler and the music font's glyphs, and the play line that a
// second drawing removes.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "editor/views/staff/StaffPainter.h"
#include "editor/views/staff/StaffScene.h"
#include "tests/staff/StaffTestSupport.h"

namespace orlim::testing {
namespace {

using namespace staff;

// Renders the scene's picture into an image of the picture's own size, so pixels can be read at
// the layout's coordinates.
QImage paint(const StaffScene& scene)
{
    QImage image(scene.picture.width, scene.picture.height, QImage::Format_RGB32);
    QPainter painter(&image);
    paintStaffPicture(painter, scene.picture);
    return image;
}

bool isBlack(const QImage& image, int x, int y)
{
    // The comparison is exact, so an antialiased grey pixel counts as neither black nor white.
    return image.pixelColor(x, y) == QColor(Qt::black);
}

bool isWhite(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::white);
}

TEST(StaffPaint, TheMusicFontHasEveryGlyph)
{
    EXPECT_TRUE(musicFontComplete());
}

// Runs with steps 2 and 8, the two ends of the step range.
class StaffPaintAtStep : public ::testing::TestWithParam<int> {};

TEST_P(StaffPaintAtStep, StaffLinesBarLinesAndRulerLieWhereTheLayoutSays)
{
    const int s = GetParam();
    Music music = makeMusic(2);
    musInsertNote(music.get(), 0, 0, 72, 128);
    StaffSettings settings;
    settings.step = s;
    const StaffScene scene = buildStaffScene(music.get(), settings, 0, 0, 900, 500);
    const QImage image = paint(scene);

    const int y0 = scene.staffCentre(1);
    const int x = scene.measureSlots[1].noteOrigin + 7; // inside the second measure, clear of notes
    // The five staff lines lie two steps apart, from 4 steps above the centre to 4 below. The
    // space one step below the centre and the point five steps up, above the top line, stay white.
    for (int line = -2; line <= 2; ++line)
        EXPECT_TRUE(isBlack(image, x, y0 + 2 * line * s)) << "line " << line;
    EXPECT_TRUE(isWhite(image, x, y0 + s));
    EXPECT_TRUE(isWhite(image, x, y0 - 5 * s));

    // Four steps after a measure's end, a bar line is black inside the staff and white just above
    // its top line.
    const int bar = scene.measureSlots[0].end + 4 * s;
    EXPECT_TRUE(isBlack(image, bar, y0 + s));
    EXPECT_TRUE(isWhite(image, bar, y0 - 4 * s - 2));

    // The ruler's background is grey near the top, and y 19 is black.
    EXPECT_EQ(image.pixelColor(x + 1, 2), QColor(192, 192, 192));
    EXPECT_TRUE(isBlack(image, x, 19));

    // The whole note of the first track: the font drew black at its head's centre.
    const int headX = scene.measureSlots[0].noteOrigin;
    const int headY = scene.staffCentre(0) + scene.lists[0][0][0].y;
    int dark = 0;
    for (int dx = -s; dx <= s; ++dx)
        dark += image.pixelColor(headX + dx, headY - s / 2 - 1).lightness() < 128;
    EXPECT_GT(dark, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, StaffPaintAtStep, ::testing::Values(2, 8));

TEST(StaffPaint, ThePlayLineDrawnTwiceRestoresThePicture)
{
    Music music = makeMusic(2);
    musInsertNote(music.get(), 0, 0, 60, 32);
    const StaffScene scene = buildStaffScene(music.get(), StaffSettings{}, 0, 0, 600, 400);
    const QImage before = paint(scene);
    QImage image = before;
    const int x = scene.measureSlots[0].noteOrigin + 3;
    {
        QPainter painter(&image);
        // Its painter leaves scope here, so painting ends before the pixels are read.
        drawPlayLine(painter, x, scene.geometry.staffBottom);
    }
    // The play line is green inside the staff and leaves the pixels below staffBottom as they
    // were.
    EXPECT_EQ(image.pixelColor(x, 60), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(x, scene.geometry.staffBottom + 2), before.pixelColor(x, scene.geometry.staffBottom + 2));
    {
        QPainter painter(&image);
        drawPlayLine(painter, x, scene.geometry.staffBottom);
    }
    // Drawing at the same x a second time removes the line.
    EXPECT_EQ(image, before);

    QPainter painter(&image);
    drawPlayLine(painter, 0, scene.geometry.staffBottom);
    drawPlayLine(painter, -40, scene.geometry.staffBottom);
    // The painter must end before the image is compared. Drawing at x 0 or at -40 leaves the
    // picture unchanged.
    painter.end();
    EXPECT_EQ(image, before);
}

} // namespace
} // namespace orlim::testing
