#pragma once
// The note editor (dialog 1000): every attribute of one note — its time as ticks or
// measure:beat:tick, fine delay, pitch, tune, loudness, duration, legato, string —
// and previews of its portamento and expression curves, which a double click opens
// in the curve editor. The note itself changes only on OK.

#include <QDialog>

#include <functional>
#include <vector>

#include "engine/include/durad.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;

namespace orlim {

// An edit box with its up and down buttons. After every change of its text the box's
// rule may rewrite it; the arrows step the value.
class UpDownEdit final : public QWidget {
public:
    using Rule = std::function<QString(const QString&)>;
    using Step = std::function<QString(const QString&, int direction)>;

    UpDownEdit(int editId, int upDownId, Rule rule, Step step, QWidget* parent);

    QLineEdit* edit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);
    // Presses the up (+1) or down (-1) arrow.
    void stepBy(int direction);

private:
    void applyRule();

    QLineEdit* edit_;
    Rule rule_;
    Step step_;
    bool correcting_ = false;
};

class CNoteEditDlg final : public QDialog {
public:
    CNoteEditDlg(Durad* music, Note& note, QWidget* parent = nullptr);

    // The control of a resource number, for tests and the curve previews.
    UpDownEdit* field(int editId) const;
    QCheckBox* mbtBox() const { return mbtBox_; }
    QListWidget* pitchList() const { return pitchList_; }
    // Opens the curve editor on the working portamento (true) or expression points.
    void editCurve(bool portamento);
    const std::vector<CurvePoint>& workingPortamento() const { return portamento_; }
    const std::vector<CurvePoint>& workingExpression() const { return expression_; }

    // Writes what the dialog shows and closes it.
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString mbtText(std::uint32_t position);
    QString timeRule(const QString& text);
    QString timeStep(const QString& text, int direction);
    std::uint32_t shownPosition() const;
    void toggleMbt(bool on);
    void drawPreview(QPainter& painter, const QGroupBox* box, const std::vector<CurvePoint>& points) const;

    Durad* music_;
    Note& note_;
    MBT mbt_{};
    QString validMbt_;
    std::vector<CurvePoint> portamento_;
    std::vector<CurvePoint> expression_;
    QCheckBox* mbtBox_;
    QListWidget* pitchList_;
    QGroupBox* portamentoBox_;
    QGroupBox* expressionBox_;
    std::vector<UpDownEdit*> fields_;
};

// Makes musNoteEdit show the note editor for its life; restores the previous one after.
class NoteEditorInstaller {
public:
    NoteEditorInstaller();
    ~NoteEditorInstaller();
    NoteEditorInstaller(const NoteEditorInstaller&) = delete;
    NoteEditorInstaller& operator=(const NoteEditorInstaller&) = delete;

private:
    std::function<bool(Durad*, Note*)> previous_;
};

} // namespace orlim
