#pragma once
// "Set MIDI Proset" (dialog 338): which source each General MIDI program and the drum
// channel get when a MIDI file is imported. One line per slot; a double click sets
// a slot through a source plug-in's setup, Delete clears it; Open, Save
// and Save As work on .pre files; OK stores the preset's name as the one imports use.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "engine/formats/MidiPresetFile.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtWindow.h"

class QLabel;
class QListWidget;

namespace orlim {

class CMidiPresetDlg final : public QDialog {
public:
    // What the dialog asks of other dialogs: a .pre file to open, a name to save as,
    // and a registered source plug-in; each answers nothing on Cancel.
    struct Pickers {
        std::function<std::optional<std::string>(QWidget* parent)> openFile;
        std::function<std::optional<std::string>(QWidget* parent)> saveFile;
        std::function<std::optional<std::string>(QWidget* parent)> plugin;
    };

    explicit CMidiPresetDlg(Pickers pickers, QWidget* parent = nullptr);

    // The list line of slot `slot` of `preset`: "000 " (or "Drum "), then the record's
    // plug-in and display text.
    static QString lineOf(const MidiPreset& preset, int slot);

    void editSlot(int slot);
    void clearSlot(int slot);
    void openFile();
    bool save();
    bool saveAs();
    void accept() override;

    QListWidget* list() const { return list_; }
    const std::string& fileName() const { return fileName_; }
    bool changed() const { return changed_; }
    const MidiPreset& preset() const { return preset_; }

private:
    void read(const std::string& name);
    bool write();
    void showLine(int slot);
    void showAllLines();
    void setFileName(std::string name);
    // Asks whether to save the changed preset, and saves it on Yes.
    MessageAnswer askToSave();

    Pickers pickers_;
    QListWidget* list_;
    QLabel* fileLabel_;
    MidiPreset preset_;
    // The name as stored in the settings: a full path, or a bare name under the
    // installation folder.
    std::string fileName_;
    bool changed_ = false;
    // The parent the plug-ins' setup dialogs open on.
    QtWindow window_{this, [](std::uint32_t, WParam, LParam) -> std::intptr_t { return 0; }};
};

} // namespace orlim
