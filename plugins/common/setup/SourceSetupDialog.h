#pragma once
// The setup dialog of a source plug-in (dialog 2000): the library folder with its
// "Path:" button, the tree of bank files, banks and presets or instruments, the sample
// tree of the selection, the pitch, attenuation and cutoff fields, and OK, Cancel,
// Reset, About, Help and Preview. What it stores comes from a SetupSession; what
// differs between the plug-ins' dialogs comes from SetupDialogTexts and from a
// subclass that adds its own fields.

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

#include "platform/Window.h"
#include "plugins/common/SetupModel.h"
#include "plugins/common/setup/ValueBar.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace orlim::plugin {

class PreviewControl;

struct SetupDialogTexts {
    QString caption;
    int width;  // pixels
    int height; // pixels
    QString application;      // its settings key: "Kestrow", "Tivenor"
    QString extension;        // ".sf2"
    QString treeLabel;        // "" or "Preset:"
    QString pitchLabel;       // "Pitch"
    QString attenuationLabel; // "Attenuation"
    QString cutoffLabel;      // the relative cutoff bar's label
    ValueRange pitchRange;
    ValueRange attenuationRange;
    ValueRange cutoffRange;
    int aboutId;
    int helpId;
    int previewId;
    QString stopFirstText;
    QString changeFolderText;
    QString aboutText;
    QString aboutCaption;
    QString messageCaption; // of the plug-in's own message boxes
    QString helpFile;
};

class SourceSetupDialog : public QDialog {
public:
    // Edits `session`'s record; auditions on `host` (the window srcSetup was given).
    SourceSetupDialog(SetupSession& session, SetupDialogTexts texts, WindowHandle host, QWidget* parent);
    ~SourceSetupDialog() override;

    // Fills the trees and fields from the record; subclasses call it once their own
    // fields exist.
    void fillFromRecord();

    // Called when "Path:" made another folder the library folder, for the module
    // whose sample path reads from it.
    void onLibraryFolderChanged(std::function<void(const std::string&)> changed)
    {
        libraryFolderChanged_ = std::move(changed);
    }

    // The commands, as their buttons give them; each is refused while auditioning.
    void accept() override;
    void reject() override;
    void reset();
    void changeLibraryFolder();
    void showAbout();
    void showHelp();

    // What the selection names, and the values of the fields.
    SetupChoice choice() const;
    SetupValues values() const;

    QTreeWidget* bankTree() const { return bankTree_; }
    QTreeWidget* sampleTree() const { return sampleTree_; }
    QLabel* folderLabel() const { return folder_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* previewButton() const { return previewButton_; }
    PreviewControl& preview() const { return *preview_; }
    ValueBar& pitch() const { return *pitch_; }
    ValueBar& attenuation() const { return *attenuation_; }
    ValueBar& relativeCutoff() const { return *cutoff_; }

protected:
    // The dialog's own fields beyond pitch, attenuation and relative cutoff: shown from
    // `values`, read into `values`, and told which item was selected.
    virtual void showOwnFields(const SetupValues& values) = 0;
    virtual void readOwnFields(SetupValues& values, const SetupChoice& choice) const = 0;
    virtual void itemSelected(const BrowseNode& item) = 0;

    // Where subclasses put their fields: above the trees, and in "Lowpass Filter:".
    QVBoxLayout* headLayout() const { return head_; }
    QVBoxLayout* filterLayout() const { return filter_; }

private:
    void listBankFiles(bool selectStored);
    void expandFile(QTreeWidgetItem* file);
    void selectionChanged(QTreeWidgetItem* item);
    void showFields(const SetupValues& values);

    SetupSession& session_;
    SetupDialogTexts texts_;
    QLabel* folder_;
    QVBoxLayout* head_;
    QVBoxLayout* filter_;
    QTreeWidget* bankTree_;
    QTreeWidget* sampleTree_;
    ValueBar* pitch_;
    ValueBar* attenuation_;
    ValueBar* cutoff_;
    QPushButton* ok_;
    QPushButton* previewButton_;
    std::function<void(const std::string&)> libraryFolderChanged_;
    // Owned by the Preview button.
    PreviewControl* preview_;
};

} // namespace orlim::plugin
