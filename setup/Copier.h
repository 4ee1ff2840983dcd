#pragma once
// The copy of the installation: a worker thread copies the listed files from the flat
// source folder into the installation folder and reports to the copy dialog with
// posted messages; the dialog reads the counters, may ask the worker to stop and
// rolls back what this run created. No Qt, so that tests drive it headless.
//
// Threads: start() runs run() on a worker of normal priority. The worker alone
// writes the counters, the lists of created files and folders and the state
// Finished; the dialog's thread alone asks for a stop (Running -> StopRequested).
// created*() and rollBack() belong to the dialog's thread once the state is Finished.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/Window.h"

namespace orlim {

// Posted by the worker: the counters changed (also once at the end, with wParam
// kProgressFinished), a new action text (lParam: "Copying " + the file's listed
// name), a file failed.
inline constexpr std::uint32_t WM_SETUP_PROGRESS = 600;
inline constexpr std::uintptr_t kProgressFinished = 1;
inline constexpr std::uint32_t WM_SETUP_ACTION = 601;
inline constexpr std::uint32_t WM_SETUP_FAILED = 602;

inline constexpr std::size_t kCopyBlockSize = 4096;

class Copier {
public:
    enum State : std::uint32_t { Running = 0, StopRequested = 1, Finished = 2 };

    // `files` are listed names; the source holds each by its bare name.
    Copier(std::string sourceFolder, std::string installFolder, std::vector<std::string> files,
           WindowHandle notify);
    ~Copier();
    Copier(const Copier&) = delete;
    Copier& operator=(const Copier&) = delete;

    // Clears the counters and starts the worker.
    void start();
    // The worker's whole job, for callers that copy on their own thread.
    void run();

    // Running -> StopRequested; false when the worker was no longer running.
    bool requestStop();
    // Waits while a stop is pending (the worker publishes Finished), serving the
    // requests the worker makes of the UI thread meanwhile; then joins it.
    void waitUntilFinished();

    State state() const { return state_.load(); }
    // True once every file was copied, false after a failure or a stop.
    bool completed() const { return completed_.load(); }

    // Percentages of the current file and of all files, 0..100; an empty file
    // counts as done.
    int filePercent() const;
    int totalPercent() const;

    // Files and folders that did not exist before this run, in the order they were made.
    const std::vector<std::string>& createdFiles() const { return createdFiles_; }
    const std::vector<std::string>& createdFolders() const { return createdFolders_; }
    // Every file this run installed, the replaced ones of an earlier install included.
    const std::vector<std::string>& installedFiles() const { return installedFiles_; }

    // Removes the files and then the folders this run created (folders only when
    // empty); files of an earlier installation stay.
    void rollBack();

private:
    bool measureSources();
    bool makeInstallFolder();
    bool copyFile(const std::string& relativeName);
    void fail();
    void finish();

    std::string source_;
    std::string target_;
    std::vector<std::string> files_;
    WindowHandle notify_;
    std::thread worker_;

    // Written by the worker, read by the dialog.
    std::atomic<std::uint64_t> totalBytes_{0};
    std::atomic<std::uint64_t> copiedBytes_{0};
    std::atomic<std::uint64_t> fileBytes_{0};
    std::atomic<std::uint64_t> fileCopied_{0};
    std::atomic<State> state_{Running};
    std::atomic<bool> completed_{false};

    // Written by the worker until it finishes.
    std::vector<std::string> createdFiles_;
    std::vector<std::string> createdFolders_;
    std::vector<std::string> installedFiles_;
};

} // namespace orlim
