#pragma once
// "Durad Information": the five descriptive texts of the music, name, author and
// executant on one line each, copyright and comment on several.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace orlim {

struct DuradTexts {
    QString name;
    QString author;
    QString executant;
    QString copyright;
    QString comment;
};

class CDuradInfoDlg final : public QDialog {
public:
    explicit CDuradInfoDlg(const DuradTexts& texts, QWidget* parent = nullptr);

    DuradTexts texts() const;

private:
    QLineEdit* name_;
    QLineEdit* author_;
    QLineEdit* executant_;
    QPlainTextEdit* copyright_;
    QPlainTextEdit* comment_;
};

} // namespace orlim
