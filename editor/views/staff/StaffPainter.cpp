/*
 * Turns a StaffPicture into QPainter calls. paintStaffPicture hands each item in order to
 * ItemPainter: lines, fills and text go to the shared picture painter, and dots and glyphs are
 * drawn here. Glyph outlines come from a music font loaded once from a resource, and each code's
 * outline is cached for the life of the process. paintGlyph scales each outline so that 250 font
 * units span one staff space of the item's size, then places it against the item's anchor by rules
 * that differ per glyph kind. musicFontComplete checks the same glyph set beforehand and reports
 * whether any outline is empty.
 */
#include "editor/views/staff/StaffPainter.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>

#include "editor/views/common/PicturePainter.h"

#include <array>
#include <map>

namespace orlim::staff {
namespace {

constexpr views::Rgb kPlayLineColor{0, 128, 0};

// Emmentaler, LilyPond's music font (SIL Open Font License), carried as a resource.
constexpr const char* kMusicFontResource = ":/fonts/emmentaler-20.otf";
// Its glyphs are drawn 1000 units to the em, and a staff space is 250 units.
constexpr double kUnitsPerStaffSpace = 250.0;

constexpr char16_t kGClef = 0xE085;
constexpr char16_t kFClef = 0xE083;
constexpr char16_t kCClef = 0xE07F;
constexpr char16_t kBlackHead = 0xE0EA;
constexpr char16_t kHalfHead = 0xE0E9;
constexpr char16_t kFlatSign = 0xE021;
constexpr std::array<char16_t, 4> kFlagsUp = {0xE0D2, 0xE0D3, 0xE0D4, 0xE0D5};
constexpr std::array<char16_t, 4> kFlagsDown = {0xE0DA, 0xE0DB, 0xE0DC, 0xE0DD};
constexpr char16_t kDigitEight = u'8';

const QRawFont& musicFont()
{
    // The lambda runs only on the first call. A failed open leaves an invalid QRawFont that every
    // later call receives, because the static is never built again. A pixel size of 1000 makes one
    // font unit one path unit, which kUnitsPerStaffSpace depends on.
    static const QRawFont font = [] {
        QFile file(kMusicFontResource);
        if (!file.open(QIODevice::ReadOnly))
            return QRawFont();
        return QRawFont(file.readAll(), 1000.0);
    }();
    return font;
}

// The outline of a glyph in font units, y growing downwards from the baseline.
const QPainterPath& glyphPath(char16_t code)
{
    // Empty paths are cached too, so a code the font lacks is looked up once. The returned
    // references stay valid because std::map does not move its nodes when others are inserted.
    static std::map<char16_t, QPainterPath> cache;
    auto found = cache.find(code);
    if (found != cache.end())
        return found->second;
    QPainterPath path;
    const QRawFont& font = musicFont();
    if (font.isValid()) {
        const QList<quint32> indexes = font.glyphIndexesForString(QString(QChar(code)));
        // Glyph index 0 is the font's missing-glyph outline, so it counts as absent and the path
        // stays empty.
        if (!indexes.isEmpty() && indexes.front() != 0)
            path = font.pathForGlyph(indexes.front());
    }
    return cache.emplace(code, path).first->second;
}

char16_t glyphCode(const GlyphItem& item)
{
    // The flag count is clamped to 1..4 before becoming a zero-based index, so the flag arrays are
    // never read out of range. A count of 0 picks the first entry, and a count of 6 picks the
    // fourth.
    const std::size_t flag = static_cast<std::size_t>(std::clamp(item.flags, 1, 4) - 1);
    switch (item.glyph) {
    case Glyph::GClef: return kGClef;
    case Glyph::FClef: return kFClef;
    case Glyph::CClef: return kCClef;
    case Glyph::OctaveEight: return kDigitEight;
    case Glyph::FilledHead: return kBlackHead;
    case Glyph::HollowHead: return kHalfHead;
    case Glyph::Flat: return kFlatSign;
    case Glyph::FlagUp: return kFlagsUp[flag];
    case Glyph::FlagDown: return kFlagsDown[flag];
    }
    return 0;
}

// Draws the outline scaled by `scale`, its point (px, py) in font units placed at (x, y).
void fillGlyph(QPainter& painter, const QPainterPath& path, double scale, double x, double y)
{
    // save and restore keep this translation and scale from reaching the next item.
    painter.save();
    painter.translate(x, y);
    painter.scale(scale, scale);
    painter.fillPath(path, Qt::black);
    painter.restore();
}

void paintGlyph(QPainter& painter, const GlyphItem& item)
{
    const QPainterPath& path = glyphPath(glyphCode(item));
    if (path.isEmpty())
        return;
    const QRectF bounds = path.boundingRect();
    // One staff space is two staff steps, and size is clamped to at least 1. For size 4 the space
    // is 8 px and the scale is 8 / 250 = 0.032, so a glyph 1000 units tall draws 32 px tall.
    const double staffSpace = 2.0 * std::max(item.size, 1);
    double scale = staffSpace / kUnitsPerStaffSpace;
    switch (item.glyph) {
    case Glyph::GClef:
    case Glyph::FClef:
    case Glyph::CClef:
    case Glyph::FilledHead:
    case Glyph::HollowHead:
        // Centred on the anchor's x; the glyph's own baseline is the anchor's line.
        fillGlyph(painter, path, scale, item.originX - bounds.center().x() * scale, item.originY);
        break;
    case Glyph::Flat:
        // The flat is aligned by its left edge rather than its centre, half a pixel right of the
        // anchor.
        fillGlyph(painter, path, scale, item.originX - bounds.left() * scale + 0.5, item.originY);
        break;
    case Glyph::FlagUp:
    case Glyph::FlagDown:
        // Longer flags shrink to the box their stem leaves them.
        scale = std::min(scale, item.height / bounds.height());
        fillGlyph(painter, path, scale, item.originX - bounds.left() * scale, item.originY);
        break;
    case Glyph::OctaveEight: {
        // The eight ignores the staff-space scale: its height is fixed at 8, 10 or 12 px by size,
        // and it is centred on the anchor in both directions.
        const double height = item.size <= 2 ? 8.0 : item.size == 3 ? 10.0 : 12.0;
        scale = height / bounds.height();
        fillGlyph(painter, path, scale, item.originX - bounds.center().x() * scale,
                  item.originY - bounds.center().y() * scale);
        break;
    }
    }
}

// One overload for each item type of StaffPicture, as std::visit needs; the dot and glyph
// overloads turn on antialiasing only inside their own save and restore.
struct ItemPainter {
    QPainter& painter;

    void operator()(const LineItem& line) const { views::paintItem(painter, line); }
    void operator()(const FillItem& fill) const { views::paintItem(painter, fill); }
    void operator()(const DotItem& dot) const
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // Adding half a pixel puts the circle's centre in the middle of pixel (x, y), so the
        // antialiased dot is even around that pixel.
        painter.drawEllipse(QPointF(dot.x + 0.5, dot.y + 0.5), dot.radius, dot.radius);
        painter.restore();
    }
    void operator()(const TextItem& text) const { views::paintItem(painter, text); }
    void operator()(const GlyphItem& glyph) const
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, glyph);
        painter.restore();
    }
};

} // namespace

void paintStaffPicture(QPainter& painter, const StaffPicture& picture)
{
    painter.save();
    // Antialiasing is off here so lines and fills stay on whole pixels; dots and glyphs turn it
    // back on for themselves only.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const ItemPainter itemPainter{painter};
    for (const StaffItem& item : picture.items)
        std::visit(itemPainter, item);
    painter.restore();
}

void drawPlayLine(QPainter& painter, int x, int bottom)
{
    views::drawPlayLine(painter, x, bottom, kPlayLineColor);
}

bool musicFontComplete()
{
    if (!musicFont().isValid())
        return false;
    // This list has to cover every code glyphCode can return. A glyph missing here would pass the
    // check and still draw nothing when the font lacks it.
    std::vector<char16_t> codes = {kGClef, kFClef, kCClef, kBlackHead, kHalfHead, kFlatSign, kDigitEight};
    codes.insert(codes.end(), kFlagsUp.begin(), kFlagsUp.end());
    codes.insert(codes.end(), kFlagsDown.begin(), kFlagsDown.end());
    return std::all_of(codes.begin(), codes.end(), [](char16_t code) { return !glyphPath(code).isEmpty(); });
}

} // namespace orlim::staff
