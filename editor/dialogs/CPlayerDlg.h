#pragma once
// "Set Player" (dialog 336): the play rates for playback and for saving, whether a
// render error stops playback and whether effects are left out, and the folder of
// the engine's temporary files. OK writes the player settings and hands the flags
// back to the main frame.

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace orlim {

class CPlayerDlg final : public QDialog {
public:
    // Opens on the player settings; `flags` are the frame's request flags (bit 0 stop
    // on error, bit 1 disable effects). An empty temporary path is filled in with the
    // system's and written at once.
    explicit CPlayerDlg(std::uint8_t flags, QWidget* parent = nullptr);

    std::uint8_t flags() const { return flags_; }
    const std::string& tempPath() const { return tempPath_; }

    // Takes a folder from the picker: an absolute path becomes the temporary path.
    void takePickedFolder(const QString& picked);

    QListWidget* playRates() const { return playRates_; }
    QListWidget* saveRates() const { return saveRates_; }
    QCheckBox* stopOnError() const { return stopOnError_; }
    QCheckBox* disableEffects() const { return disableEffects_; }

    // Writes the settings and closes.
    void accept() override;

private:
    void browse();

    std::uint8_t flags_;
    std::string tempPath_;
    QListWidget* playRates_;
    QListWidget* saveRates_;
    QCheckBox* stopOnError_;
    QCheckBox* disableEffects_;
    QLineEdit* pathEdit_;
};

} // namespace orlim
