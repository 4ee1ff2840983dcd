/*
 * Copies the listed files on a worker thread. run() sizes every source, makes the installation
 * folder, then copies file by file in blocks of kCopyBlockSize bytes, updating atomic counters and
 * posting a progress message per block. A stop request is honoured between blocks and between
 * files and ends with finish(); any failed step ends with fail(), which posts a failure message.
 * Each folder and file this run makes is recorded so that rollBack() can remove them newest first.
 */
#include "setup/Copier.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/UiRequests.h"
#include "setup/InstallList.h"
#include "setup/Manifest.h"

namespace orlim {
namespace {

int percent(std::uint64_t done, std::uint64_t size)
{
    // An empty file or an empty list counts as done, so 0 of 0 bytes gives 100; otherwise 2048 of
    // 4096 gives 50, capped at 100.
    if (size == 0)
        return 100;
    return static_cast<int>(std::min<std::uint64_t>(100, done * 100 / size));
}

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool exists(const std::string& path)
{
    struct stat info {};
    // lstat is used, so a dangling symbolic link at the target still counts as an existing file.
    return lstat(path.c_str(), &info) == 0;
}

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "/opt/app/lib/x.so" gives "/opt/app/lib"; a file directly under the root gives "/".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

Copier::Copier(std::string sourceFolder, std::string installFolder, std::vector<std::string> files,
               WindowHandle notify)
    : source_(withSlash(std::move(sourceFolder))), target_(withSlash(std::move(installFolder))),
      files_(std::move(files)), notify_(notify)
{
}

Copier::~Copier()
{
    requestStop();
    if (worker_.joinable())
        worker_.join();
}

void Copier::start()
{
    // The counters are cleared before the worker exists, so each run starts from zero.
    totalBytes_ = copiedBytes_ = fileBytes_ = fileCopied_ = 0;
    state_ = Running;
    completed_ = false;
    worker_ = std::thread([this] { run(); });
}

void Copier::run()
{
    if (!measureSources() || !makeInstallFolder())
        return fail();
    for (const std::string& name : files_) {
        if (!copyFile(name))
            return fail();
        // A stop between files ends the run without setting completed_, so the dialog does not
        // accept.
        if (state_ != Running)
            return finish();
    }
    completed_ = true;
    finish();
}

bool Copier::requestStop()
{
    State running = Running;
    // Compare-exchange means a stop only replaces Running: after Finished, or on a second request,
    // the state stays as it is and false is returned.
    return state_.compare_exchange_strong(running, StopRequested);
}

void Copier::waitUntilFinished()
{
    // The worker may be waiting on the UI thread, so requests are served while polling every 5 ms
    // rather than blocking in join.
    while (worker_.joinable() && state_ == StopRequested) {
        servePendingUiRequests();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (worker_.joinable() && state_ == Finished)
        worker_.join();
}

int Copier::filePercent() const
{
    return percent(fileCopied_, fileBytes_);
}

int Copier::totalPercent() const
{
    return percent(copiedBytes_, totalBytes_);
}

void Copier::rollBack()
{
    // Reverse order removes files before the folders that hold them, and inner folders before
    // their parents.
    for (auto file = createdFiles_.rbegin(); file != createdFiles_.rend(); ++file)
        deleteFile(*file);
    for (auto folder = createdFolders_.rbegin(); folder != createdFolders_.rend(); ++folder)
        removeFolder(*folder);
    createdFiles_.clear();
    createdFolders_.clear();
    installedFiles_.clear();
}

bool Copier::measureSources()
{
    for (const std::string& name : files_) {
        const std::string path = source_ + std::string(bareName(name));
        FileReader reader;
        if (!reader.open(path)) {
            messageBox(notify_, path, kSetupCaption);
            return false;
        }
        totalBytes_ += reader.size();
    }
    return true;
}

// The installation folder and its missing parents, remembered so that a roll-back
// takes away exactly what this run made.
bool Copier::makeInstallFolder()
{
    return makeMissingFolders(target_.substr(0, target_.size() - 1), createdFolders_);
}

bool Copier::copyFile(const std::string& relativeName)
{
    postText(notify_, WM_SETUP_ACTION, 0, "Copying " + relativeName);
    const std::string from = source_ + std::string(bareName(relativeName));
    const std::string to = target_ + relativeName;
    // Only names with a slash need folders below the installation folder, and any folders made are
    // added to the same list.
    if (relativeName.find('/') != std::string::npos && !makeMissingFolders(parentOf(to), createdFolders_))
        return false;

    // The times are taken before reading, which moves the source's access time.
    struct stat info {};
    FileReader reader;
    FileWriter writer;
    if (stat(from.c_str(), &info) != 0 || !reader.open(from) || !writer.create(to))
        return false;
    fileBytes_ = reader.size();
    fileCopied_ = 0;
    char block[kCopyBlockSize];
    std::uint64_t left = reader.size();
    while (left > 0) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof block));
        const std::size_t count = reader.read(block, wanted);
        // A short read counts as a failure too, since the size measured at open no longer matches.
        if (count != wanted || !writer.write(block, count))
            return false;
        left -= count;
        fileCopied_ += count;
        copiedBytes_ += count;
        postMessage(notify_, WM_SETUP_PROGRESS, 0, 0);
        if (state_ != Running)
            return true;
    }
    // Checked before the commit, so a replaced file from an earlier install stays out of
    // createdFiles_ and survives a roll-back.
    const bool existed = exists(to);
    if (!writer.commit())
        return false;
    if (!existed)
        createdFiles_.push_back(to);
    installedFiles_.push_back(to);
    // Programs must stay executable; the times are the package's own.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    // Masking with 07777 keeps the permission bits and drops the file-type bits that st_mode also
    // carries.
    return chmod(to.c_str(), info.st_mode & 07777) == 0 && utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
}

void Copier::fail()
{
    postMessage(notify_, WM_SETUP_FAILED, 0, 0);
    state_ = Finished;
}

void Copier::finish()
{
    state_ = Finished;
    // The last progress says so: the earlier ones may still be queued behind the
    // last file's name.
    postMessage(notify_, WM_SETUP_PROGRESS, kProgressFinished, 0);
}

} // namespace orlim
