/*
 * Edits one Note through a dialog of UpDownEdit fields, a one-line pitch list and two curve
 * previews. Each field pairs a rule, which runs on every user edit to rewrite the text into an
 * allowed form, with a step that the arrow buttons apply; setText bypasses both. The time field
 * switches between plain ticks and measure:beat:tick, keeping the last valid text in validMbt_ and
 * the matching measure data in mbt_. Curves are edited as working copies through CCurveEditDlg,
 * and only accept writes the fields and curves back into the note, replacing its curve arrays.
 */
#include "engine/dialogs/CNoteEditDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "engine/dialogs/CCurveEditDlg.h"
#include "platform/NoteEditing.h"

namespace orlim {
namespace {

// Indexed by pitch modulo 12, so pitchName(61) gives "#C5".
constexpr const char* kPitchNames[] = {"C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "#A", "B"};

// Control numbers: the edit boxes and their up-down buttons.
constexpr int kTime = 1020, kTimeArrows = 1027;
constexpr int kDelay = 1021, kDelayArrows = 1028;
constexpr int kTune = 1022, kTuneArrows = 1029;
constexpr int kLoudness = 1088, kLoudnessArrows = 1089;
constexpr int kDuration = 1023, kDurationArrows = 1030;
constexpr int kLegato = 1024, kLegatoArrows = 1031;
constexpr int kString = 1086, kStringArrows = 1087;

// Drops every character but digits, including a minus sign: "-1a2" gives "12".
QString digitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

// Digits, with a minus sign only in the first place.
QString signedDigits(const QString& text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isDigit() || (i == 0 && text[i] == '-'))
            kept += text[i];
    return kept;
}

// The number of a text of digits, as large as it gets but bounded.
long long valueOf(const QString& digits)
{
    bool ok = false;
    // At most 12 characters are read, so the number fits a long long; empty text or a lone "-"
    // fails to parse and gives 0.
    const long long value = digits.left(12).toLongLong(&ok);
    return ok ? value : 0;
}

UpDownEdit::Rule limitedSigned(int lowest, int highest)
{
    // An empty text or a lone minus is left as typed so a negative number can be started;
    // otherwise an out-of-range value becomes the nearest bound, e.g. "-150" in -100..100 becomes
    // "-100".
    return [lowest, highest](const QString& text) {
        const QString kept = signedDigits(text);
        if (kept.isEmpty() || kept == "-")
            return kept;
        const long long value = valueOf(kept);
        return value < lowest || value > highest
                   ? QString::number(std::clamp<long long>(value, lowest, highest))
                   : kept;
    };
}

UpDownEdit::Rule limitedDigits(int highest)
{
    // Digits capped at highest: with 239, "300" becomes "239"; empty text stays empty.
    return [highest](const QString& text) {
        const QString kept = digitsOnly(text);
        return !kept.isEmpty() && valueOf(kept) > highest ? QString::number(highest) : kept;
    };
}

UpDownEdit::Step stepWithin(int by, int lowest, int highest)
{
    // Empty text counts as 0, so an up arrow on the loudness field gives "10"; the result is
    // always inside the bounds.
    return [by, lowest, highest](const QString& text, int direction) {
        return QString::number(std::clamp<long long>(valueOf(signedDigits(text)) + by * direction, lowest, highest));
    };
}

// Legato: digits and one decimal point; above 100 it is 100.0.
QString legatoRule(const QString& text)
{
    QString kept;
    bool point = false;
    for (const QChar c : text) {
        if (c.isDigit())
            kept += c;
        else if (c == '.' && !point) {
            kept += c;
            point = true;
        }
    }
    // Text with no number, such as empty text, becomes "0.0"; any second point is dropped, so
    // "12.3.4" is read as "12.34".
    bool ok = false;
    const double value = kept.toDouble(&ok);
    if (!ok)
        return "0.0";
    return value > 100.0 ? QString("100.0") : kept;
}

QString legatoStep(const QString& text, int direction)
{
    // Works in tenths: "12.34" stepped up gives round(123.4)+1 = 124, shown as "12.4"; the range 0
    // to 200.0 matches the 0 to 2000 tenths that accept stores.
    const double tenths = std::round(text.toDouble() * 10.0) + direction;
    return QString::number(std::clamp(tenths, 0.0, 2000.0) / 10.0, 'f', 1);
}

QString pitchName(int pitch)
{
    return QString(kPitchNames[pitch % 12]) + QString::number(pitch / 12);
}

std::vector<CurvePoint> copyOf(const CurvePoint* points, int count)
{
    // A null pointer or a non-positive count gives an empty vector.
    if (!points || count <= 0)
        return {};
    return std::vector<CurvePoint>(points, points + count);
}

CurvePoint* arrayOf(const std::vector<CurvePoint>& points)
{
    if (points.empty())
        return nullptr;
    // The caller owns the array and frees it with delete[], as accept does for the note's previous
    // arrays; an empty vector gives nullptr.
    auto* array = new CurvePoint[points.size()];
    std::copy(points.begin(), points.end(), array);
    return array;
}

} // namespace

UpDownEdit::UpDownEdit(int editId, int upDownId, Rule rule, Step step, QWidget* parent)
    : QWidget(parent), rule_(std::move(rule)), step_(std::move(step))
{
    edit_ = new QLineEdit(this);
    edit_->setProperty("resourceId", editId);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    // Both arrows share one control number, and auto-repeat makes a held arrow step repeatedly.
    for (QToolButton* arrow : {up, down}) {
        arrow->setProperty("resourceId", upDownId);
        arrow->setFixedSize(14, 11);
        arrow->setAutoRepeat(true);
    }
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit_);
    layout->addLayout(arrows);
    // textEdited fires only on user typing, not on setText, so stepped or set values skip the
    // rule.
    connect(edit_, &QLineEdit::textEdited, this, [this] { applyRule(); });
    connect(up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

QString UpDownEdit::text() const
{
    return edit_->text();
}

void UpDownEdit::setText(const QString& text)
{
    edit_->setText(text);
}

void UpDownEdit::stepBy(int direction)
{
    // Without a step the arrows do nothing; the step's result is written without passing through
    // the rule.
    if (step_)
        setText(step_(text(), direction));
}

// A correction the rule writes is not checked again, and the caret stays in place.
void UpDownEdit::applyRule()
{
    if (correcting_ || !rule_)
        return;
    const QString corrected = rule_(text());
    if (corrected == text())
        return;
    // The caret is read before setText and put back, clamped to the corrected length, so a
    // correction does not move it.
    const int caret = edit_->cursorPosition();
    correcting_ = true;
    edit_->setText(corrected);
    edit_->setCursorPosition(std::min<int>(caret, static_cast<int>(corrected.size())));
    correcting_ = false;
}

CNoteEditDlg::CNoteEditDlg(Durad* music, Note& note, QWidget* parent)
    : QDialog(parent), music_(music), note_(note), portamento_(copyOf(note.portamento, note.portamentoCount)),
      expression_(copyOf(note.expression, note.expressionCount))
{
    setProperty("resourceId", 1000);
    setWindowTitle("    Note Editor");

    // Every field is recorded in fields_, which field() searches by the edit's control number.
    auto makeField = [this](int id, int arrows, UpDownEdit::Rule rule, UpDownEdit::Step step) {
        auto* field = new UpDownEdit(id, arrows, std::move(rule), std::move(step), this);
        fields_.push_back(field);
        return field;
    };
    // The time rule and step read mbtBox_, which is created below; they first run on later edits
    // and arrow clicks, when it already exists.
    UpDownEdit* time = makeField(kTime, kTimeArrows, [this](const QString& t) { return timeRule(t); },
                                 [this](const QString& t, int d) { return timeStep(t, d); });
    UpDownEdit* delay = makeField(kDelay, kDelayArrows, limitedDigits(239), stepWithin(1, 0, 239));
    UpDownEdit* tune = makeField(kTune, kTuneArrows, limitedSigned(-100, 100), stepWithin(1, -100, 100));
    UpDownEdit* loudness =
        makeField(kLoudness, kLoudnessArrows, limitedSigned(-9600, 9600), stepWithin(10, -9600, 9600));
    // Duration's rule only strips non-digits; the arrows keep it within 1 to 32767, and accept
    // clamps it to 2 to 32767.
    UpDownEdit* duration = makeField(kDuration, kDurationArrows, digitsOnly, stepWithin(1, 1, 32767));
    UpDownEdit* legato = makeField(kLegato, kLegatoArrows, legatoRule, legatoStep);
    UpDownEdit* string = makeField(kString, kStringArrows, limitedDigits(255), stepWithin(1, 0, 255));

    mbtBox_ = new QCheckBox("M:B:T", this);
    mbtBox_->setProperty("resourceId", 1084);
    pitchList_ = new QListWidget(this);
    pitchList_->setProperty("resourceId", 1012);
    // Row r holds pitch 121 - r, highest first: row 0 is pitch 121 and row 121 is pitch 0.
    for (int pitch = 121; pitch >= 0; --pitch)
        pitchList_->addItem(pitchName(pitch));
    pitchList_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // One row tall plus the frame, so exactly one pitch shows; with per-item scrolling the scroll
    // bar's value is that row.
    pitchList_->setFixedHeight(pitchList_->sizeHintForRow(0) + 2 * pitchList_->frameWidth());
    pitchList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    portamentoBox_ = new QGroupBox("Portamento:", this);
    portamentoBox_->setProperty("resourceId", 1082);
    expressionBox_ = new QGroupBox("Expression:", this);
    expressionBox_->setProperty("resourceId", 1083);
    for (QGroupBox* box : {portamentoBox_, expressionBox_}) {
        box->setMinimumSize(200, 70);
        // The dialog takes the double clicks on the previews.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const char* label, QWidget* widget, const char* unit) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(widget, row, 1);
        if (unit)
            grid->addWidget(new QLabel(unit, this), row, 2);
        ++row;
    };
    addRow("Time:", time, nullptr);
    // The check box goes in the third column of the Time row; addRow has already advanced row past
    // it.
    grid->addWidget(mbtBox_, row - 1, 2);
    addRow("Ticks:", delay, nullptr);
    addRow("Pitch:", pitchList_, nullptr);
    addRow("Tune:", tune, "(cent)");
    addRow("Loudness:", loudness, "mB");
    addRow("Duration:", duration, "(1/128)");
    addRow("Legato:", legato, "(%)");
    addRow("String:", string, nullptr);

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CNoteEditDlg::accept);
    auto* cancel = new QPushButton("Cancel", this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(portamentoBox_);
    side->addWidget(expressionBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    side->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(side);

    // Values outside the fields' ranges open at the nearest they allow.
    mbtBox_->setChecked(true);
    time->setText(mbtText(note.position));
    tune->setText(QString::number(std::clamp<int>(note.tune, -100, 100)));
    loudness->setText(QString::number(std::clamp<int>(note.loudness, -9600, 9600)));
    duration->setText(QString::number(note.duration));
    delay->setText(QString::number(std::clamp<int>(note.delay, 0, 239)));
    string->setText(QString::number(note.string));
    // Legato is stored in tenths: 755 opens as "75.5".
    legato->setText(QString::number(std::clamp<int>(note.legato, 0, 2000) / 10.0, 'f', 1));
    connect(mbtBox_, &QCheckBox::toggled, this, &CNoteEditDlg::toggleMbt);
    // The line scrolled to the top of the one-line list is the pitch.
    pitchList_->setCurrentRow(121 - std::clamp<int>(note.pitch, 0, 121));
    // Scrolling the list selects its top line, which accept reads as the pitch.
    connect(pitchList_->verticalScrollBar(), &QScrollBar::valueChanged, pitchList_,
            [this](int top) { pitchList_->setCurrentRow(top); });
}

void CNoteEditDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Scrolls the list so the pitch chosen in the constructor is the visible line.
    pitchList_->verticalScrollBar()->setValue(pitchList_->currentRow());
}

UpDownEdit* CNoteEditDlg::field(int editId) const
{
    // Linear search by the edit's control number; returns nullptr for a number that no field has.
    for (UpDownEdit* field : fields_)
        if (field->edit()->property("resourceId").toInt() == editId)
            return field;
    return nullptr;
}

QString CNoteEditDlg::mbtText(std::uint32_t position)
{
    // Fills mbt_ for position and stores the text as the last valid one; measure and beat are
    // shown from 1 and the tick from 0, so measure 0, beat 2, tick 10 gives "1:3:10".
    musGetMBT(music_, position, &mbt_);
    validMbt_ = QString("%1:%2:%3").arg(mbt_.measure + 1).arg(mbt_.beat + 1).arg(mbt_.tick);
    return validMbt_;
}

QString CNoteEditDlg::timeRule(const QString& text)
{
    if (!mbtBox_->isChecked())
        return digitsOnly(text);
    QString kept;
    for (const QChar c : text)
        if (c.isDigit() || c == ':' || c == '.')
            kept += c;
    // A point counts as a separator; any number of parts other than three restores the last valid
    // text, so deleting a colon snaps back.
    QString separated = kept;
    separated.replace('.', ':');
    const QStringList parts = separated.split(':');
    if (parts.size() != 3)
        return validMbt_;
    // A measure of 0 or empty is read as the first.
    const int measure = std::max<int>(static_cast<int>(valueOf(parts[0])), 1) - 1;
    if (measure != mbt_.measure)
        musGetMBT(music_, musGetMeasurePos(music_, measure), &mbt_);
    const int beats = std::max<int>(mbt_.beats, 1);
    const int beatTicks = std::max<int>(mbt_.beatTicks, 1);
    // Beat is kept within 1..beats and tick within 0..beatTicks-1: with 4 beats of 480 ticks,
    // "2:7:999" becomes "2:4:479", and an empty beat or tick reads as the first.
    const int beat = std::min<int>(std::max<int>(static_cast<int>(valueOf(parts[1])), 1) - 1, beats - 1);
    const int tick = std::min<int>(static_cast<int>(valueOf(parts[2])), beatTicks - 1);
    validMbt_ = QString("%1:%2:%3").arg(measure + 1).arg(beat + 1).arg(tick);
    return validMbt_;
}

std::uint32_t CNoteEditDlg::shownPosition() const
{
    const QString text = field(kTime)->text();
    if (!mbtBox_->isChecked())
        return static_cast<std::uint32_t>(std::clamp<long long>(valueOf(digitsOnly(text)), 0, 0xFFFFFFFFll));
    QString separated = text;
    separated.replace('.', ':');
    const QStringList parts = separated.split(':');
    if (parts.size() != 3)
        return 0;
    const int measure = std::max<int>(static_cast<int>(valueOf(parts[0])), 1) - 1;
    const std::uint32_t start = musGetMeasurePos(music_, measure);
    const Beat* beat = musGetBeat(music_, start);
    // Falls back to 32 ticks per beat when musGetBeat returns null.
    const long long beatTicks = beat ? beat->beatTicks : 32;
    // E.g. for a measure starting at 1920 with 480-tick beats, "2:3:10" gives 1920 + 2*480 + 10 =
    // 2890.
    return static_cast<std::uint32_t>(start + (std::max<long long>(valueOf(parts[1]), 1) - 1) * beatTicks +
                                      valueOf(parts[2]));
}

QString CNoteEditDlg::timeStep(const QString&, int direction)
{
    // Ignores the text and moves one tick from shownPosition, never below 0; in M:B:T mode mbtText
    // reformats the new position, so crossing a beat or measure goes through musGetMBT.
    const long long position = std::max<long long>(static_cast<long long>(shownPosition()) + direction, 0);
    if (mbtBox_->isChecked())
        return mbtText(static_cast<std::uint32_t>(position));
    return QString::number(position);
}

void CNoteEditDlg::toggleMbt(bool on)
{
    UpDownEdit* time = field(kTime);
    if (on) {
        // Ticks to M:B:T: the typed number goes through mbtText.
        time->setText(mbtText(static_cast<std::uint32_t>(valueOf(digitsOnly(time->text())))));
        return;
    }
    const QStringList parts = QString(validMbt_).split(':');
    // M:B:T to ticks uses the cached mbt_ instead of reparsing the measure, since mbtText and
    // timeRule keep mbt_ on validMbt_'s measure; missing parts read as 0 and a negative sum is
    // raised to 0.
    const long long position = static_cast<long long>(mbt_.measureStart) +
                               (valueOf(parts.value(1)) - 1) * mbt_.beatTicks + valueOf(parts.value(2));
    time->setText(QString::number(std::max<long long>(position, 0)));
}

void CNoteEditDlg::editCurve(bool portamento)
{
    std::vector<CurvePoint>& points = portamento ? portamento_ : expression_;
    // The curve dialog gets a copy of the working points; they are replaced only on OK, and
    // update() repaints the previews.
    CCurveEditDlg curve(portamento ? "Portamento" : "Expression", points, this);
    if (curve.exec() == QDialog::Accepted) {
        points = curve.points();
        update();
    }
}

void CNoteEditDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The boxes are children of the dialog, so their geometry uses the same coordinates as the
    // event.
    if (portamentoBox_->geometry().contains(at))
        editCurve(true);
    else if (expressionBox_->geometry().contains(at))
        editCurve(false);
}

void CNoteEditDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    drawPreview(painter, portamentoBox_, portamento_);
    drawPreview(painter, expressionBox_, expression_);
}

void CNoteEditDlg::drawPreview(QPainter& painter, const QGroupBox* box, const std::vector<CurvePoint>& points) const
{
    // The inset leaves room for the box's title at the top.
    const QRect area = box->geometry().adjusted(6, 18, -6, -6);
    const int middle = area.center().y();
    painter.setPen(Qt::yellow);
    QPoint from(area.left(), middle);
    for (const CurvePoint& point : points) {
        // x 0..1000 spans the width and a value span of 19200 spans the height, so ±9600 reaches
        // the edges; as in the curve editor, the line starts at value 0 on the left and ends flat
        // at the right.
        const QPoint to(area.left() + point.x * area.width() / 1000, middle - point.y * area.height() / 19200);
        painter.drawLine(from, to);
        from = to;
    }
    painter.drawLine(from, QPoint(area.right(), from.y()));
}

void CNoteEditDlg::accept()
{
    // Every field is reread and clamped to the note's ranges here, because setText bypasses the
    // rules.
    note_.position = shownPosition();
    // Row back to pitch: row 61 gives pitch 60.
    note_.pitch = static_cast<std::int8_t>(std::clamp(121 - pitchList_->currentRow(), 0, 121));
    note_.tune = static_cast<std::int8_t>(std::clamp<long long>(valueOf(signedDigits(field(kTune)->text())), -100, 100));
    note_.loudness =
        static_cast<std::int16_t>(std::clamp<long long>(valueOf(signedDigits(field(kLoudness)->text())), -9600, 9600));
    note_.duration = static_cast<std::int16_t>(std::clamp<long long>(valueOf(field(kDuration)->text()), 2, 32767));
    note_.delay = static_cast<std::uint8_t>(std::clamp<long long>(valueOf(field(kDelay)->text()), 0, 239));
    // Legato back to tenths: "75.5" gives 755.
    note_.legato = static_cast<std::int16_t>(std::clamp(static_cast<int>(field(kLegato)->text().toDouble() * 10.0), 0, 2000));
    note_.string = static_cast<std::uint8_t>(std::clamp<long long>(valueOf(field(kString)->text()), 0, 255));
    // Sorts both curves; no point is tracked.
    int tracked = -1;
    normalizeCurve(portamento_, tracked);
    normalizeCurve(expression_, tracked);
    // The note's old arrays are freed before being replaced; an empty curve leaves a null pointer
    // and a count of 0.
    delete[] note_.portamento;
    delete[] note_.expression;
    note_.portamento = arrayOf(portamento_);
    note_.expression = arrayOf(expression_);
    // Counts are capped at the int16 maximum.
    note_.portamentoCount = static_cast<std::int16_t>(std::min<std::size_t>(portamento_.size(), 32767));
    note_.expressionCount = static_cast<std::int16_t>(std::min<std::size_t>(expression_.size(), 32767));
    QDialog::accept();
}

NoteEditorInstaller::NoteEditorInstaller()
    : previous_(setNoteEditor([](Durad* music, Note* note) {
          CNoteEditDlg dialog(music, *note, QApplication::activeWindow());
          return dialog.exec() == QDialog::Accepted;
      }))
{
}

NoteEditorInstaller::~NoteEditorInstaller()
{
    // Puts back the editor that was active when this installer was made.
    setNoteEditor(std::move(previous_));
}

} // namespace orlim
