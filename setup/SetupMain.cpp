// The installer orlim-setup. It installs from the folder it lies in (the flat
// package folder) with its dialogs, or without them for scripts:
//   orlim-setup [--yes] [--target DIR] [--user]
// --yes accepts the agreement and installs into DIR (or the default folder) at once;
// --user makes the superuser's install a per-user one (settings, the user's menu).
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPlatform.h"
#include "setup/CSetupDlg.h"
#include "setup/Copier.h"
#include "setup/InstallList.h"
#include "setup/Registration.h"

namespace {

struct Options {
    bool unattended = false;
    bool user = false;
    std::string target;
};

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--yes") == 0)
            options.unattended = true;
        else if (std::strcmp(argv[i], "--user") == 0)
            options.user = true;
        else if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc && argv[i + 1][0] == '/')
            options.target = argv[++i];
        else
            return std::nullopt;
    }
    return options;
}

int installUnattended(const std::string& source, const std::string& target, bool systemWide)
{
    orlim::Copier copier(source, target, orlim::installFileList(), nullptr);
    copier.run();
    if (!copier.completed()) {
        orlim::messageBox(nullptr, "The installation package is damaged!", orlim::kSetupCaption);
        copier.rollBack();
        return 1;
    }
    const orlim::InstallReport report =
        orlim::registerInstallation(copier, target, systemWide, orlim::shortcutFolders(systemWide));
    for (const std::string& failure : report.shortcutFailures)
        orlim::messageBox(nullptr, failure, orlim::kSetupCaption);
    orlim::messageBox(nullptr, orlim::installedMessage(report), orlim::kSetupCaption);
    return report.registerFailed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "Usage: orlim-setup [--yes] [--target /ABSOLUTE/FOLDER] [--user]\n");
        return 2;
    }
    const bool systemWide = geteuid() == 0 && !options->user;
    std::string target = options->target.empty() ? orlim::defaultInstallFolder(systemWide) : options->target;
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    const std::string source = orlim::programFolder();
    if (options->unattended)
        return installUnattended(source, target, systemWide);

    QApplication application(argc, argv);
    orlim::QtPlatform platform;
    orlim::CSetupDlg dialog(source, target, systemWide);
    dialog.show();
    return application.exec() == 0 ? 0 : 1;
}
