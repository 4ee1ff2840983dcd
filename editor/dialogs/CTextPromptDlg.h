#pragma once
// The one-line text prompt the views use to ask for a name: a caption, a prompt that
// may run over several lines, and an edit box under it.

#include <QDialog>
#include <QRect>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace orlim {

// Where the prompt and the edit box go: the prompt grows a line of 20 pixels for each
// width of its box the text needs beyond the first, the edit box follows 4 pixels
// under it, and the dialog ends 20 pixels below that, at least 120 pixels high.
struct TextPromptLayout {
    QRect prompt;
    QRect edit;
    int dialogHeight;
};
TextPromptLayout textPromptLayout(int promptTextWidth, const QRect& promptBox);

class CTextPromptDlg final : public QDialog {
public:
    CTextPromptDlg(const QString& caption, const QString& prompt, const QString& text, QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* prompt_;
    QLineEdit* edit_;
};

// Asks with an empty edit box; the text on OK, nothing on Cancel.
std::optional<std::string> promptForText(QWidget* parent, const QString& prompt, const QString& caption);

} // namespace orlim
