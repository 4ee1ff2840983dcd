#pragma once
// "Register Plug-in" (dialog 212): the registered source and effect libraries on two
// tabs, each with its description or "Error", and Add, Remove, About and Help.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "editor/plugins/PluginRegistry.h"

class QListWidget;
class QPushButton;
class QTabBar;

namespace orlim {

class CRegisterPluginDlg final : public QDialog {
public:
    // `pickFile` answers Add's file dialog with a path, or nothing on Cancel.
    using FilePicker = std::function<std::optional<std::string>(QWidget* parent)>;
    explicit CRegisterPluginDlg(FilePicker pickFile, QWidget* parent = nullptr);

    plugins::PluginKind kind() const;
    QTabBar* tabs() const { return tabs_; }
    QListWidget* list() const { return list_; }
    QPushButton* helpButton() const { return help_; }
    QPushButton* aboutButton() const { return about_; }

    void add();
    void remove();

private:
    void fill();
    void updateButtons();
    QString selectedLine() const;

    FilePicker pickFile_;
    QTabBar* tabs_;
    QListWidget* list_;
    QPushButton* help_;
    QPushButton* about_;
};

// "Get Plug-in" (dialog 213): picks one registered library of a kind; its file name
// in lower case, or nothing on Cancel or from an empty list.
class CGetPluginDlg final : public QDialog {
public:
    CGetPluginDlg(plugins::PluginKind kind, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    const std::string& chosen() const { return chosen_; }

    void accept() override;

private:
    QListWidget* list_;
    std::string chosen_;
};

} // namespace orlim
