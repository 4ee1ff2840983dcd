/*
 * Drives a Copier over a package that the fixture builds, and checks the copied bytes, times and
 * mode, the folders it records as made, the messages it posts, and what rollBack() removes. Most
 * tests call run() on the test thread. One test uses start() and waitUntilFinished() instead.
 * StoppingWindow is the message target: it records each posted message id and calls requestStop()
 * when a progress text names a chosen file, so a stop lands at a known file. Failures are forced
 * by leaving a source file out or by capping FileWriter's bytes.
 */
#include <gtest/gtest.h>


#include "setup/Copier.h"
#include "tests/setup/SetupFixture.h"

namespace orlim::testing {
namespace {

// A message target that sees each post on the worker's own thread as it is made:
// it asks the copier to stop when the action text names `stopAt`.
class StoppingWindow final : public Window {
public:
    // Set only after the Copier exists, because the Copier takes this window's address when it is
    // built. enqueue dereferences it only when a text matches.
    Copier* copier = nullptr;
    std::string stopAt;
    std::vector<std::uint32_t> posted;

    ~StoppingWindow() override { retire(); }
    std::intptr_t deliver(std::uint32_t, WParam, LParam) override { return 0; }
    // Keeps every message id in posting order, so a test can compare the whole sequence or just
    // the last one.
    void enqueue(PostedMessage message) override
    {
        posted.push_back(message.msg);
        // Only messages that carry a text are compared, and the match is exact, so the stop comes
        // on the progress post for that one file.
        if (message.text && *message.text == "Copying " + stopAt)
            copier->requestStop();
    }
};

// In copy order, the program comes first. makePackage stores midiset.sf2 flat in the source
// folder, but it is installed under target/soundfont. The sizes matter for the write cap below:
// 10000 + 0 bytes fit in 12000, and the bank fails 2000 bytes into its 9000.
const std::vector<PackageFile> kPackage = {
    {"orlim", std::string(10000, 'o')},
    {"empty.txt", ""},
    {"soundfont/midiset.sf2", std::string(9000, 's')},
    {"readme.txt", "read me"},
};

using Copying = SetupFixture;

TEST_F(Copying, EveryFileArrivesWithItsBytesTimesAndModeAndTheSubFolder)
{
    const std::vector<std::string> names = makePackage(kPackage);
    // Only the program gets the execute bits, so the mode check below shows that the mode is
    // carried over rather than defaulted.
    chmod((source + "/orlim").c_str(), 0755);
    Copier copier(source, target, names, nullptr);
    copier.run();

    EXPECT_TRUE(copier.completed());
    EXPECT_EQ(copier.state(), Copier::Finished);
    EXPECT_EQ(copier.totalPercent(), 100);
    for (const PackageFile& file : kPackage) {
        SCOPED_TRACE(file.name);
        const std::string installed = target + "/" + file.name;
        // Before reading it, which moves the access time.
        struct stat info {};
        ASSERT_EQ(stat(installed.c_str(), &info), 0);
        // makePackage set the access time to 1000000000 and the modification time to 1000000100,
        // so equal values here mean the source times were kept.
        EXPECT_EQ(info.st_mtim.tv_sec, 1000000100);
        EXPECT_EQ(info.st_atim.tv_sec, 1000000000);
        EXPECT_EQ(readFile(installed), file.bytes);
    }
    struct stat program {};
    stat((target + "/orlim").c_str(), &program);
    EXPECT_EQ(program.st_mode & 0777, 0755u);
    // Only folders this run made are listed, outermost first: the missing opt parent, then the
    // install folder, then the subfolder.
    EXPECT_EQ(copier.createdFolders(),
              (std::vector<std::string>{root.file("opt"), target, target + "/soundfont"}));
    EXPECT_EQ(copier.installedFiles().size(), kPackage.size());
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(Copying, AnEmptyLastFileCountsAsDone)
{
    // The last file has zero bytes to count, yet its percentage must still come out as 100.
    Copier copier(source, target, makePackage({{"a", "abc"}, {"empty", ""}}), nullptr);
    copier.run();
    EXPECT_EQ(copier.filePercent(), 100);
    EXPECT_EQ(copier.totalPercent(), 100);
}

TEST_F(Copying, AMissingSourceFileNamesItsPathAndCopiesNothing)
{
    std::vector<std::string> names = makePackage(kPackage);
    // Inserted third, before the bank. The box below still shows the flat source path.
    names.insert(names.begin() + 2, "soundfont/missing.sf2");
    StoppingWindow window;
    Copier copier(source, target, names, &window);
    window.copier = &copier;
    copier.run();

    EXPECT_FALSE(copier.completed());
    EXPECT_EQ(copier.state(), Copier::Finished);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{source + "/missing.sf2"});
    // Only the failure is posted and no folder exists, so every source is checked before anything
    // is created or copied.
    EXPECT_EQ(window.posted, std::vector<std::uint32_t>{WM_SETUP_FAILED});
    EXPECT_FALSE(pathExists(root.file("opt")));
}

TEST_F(Copying, AFailedWriteIsAFailureAndRollingBackLeavesNothing)
{
    const std::vector<std::string> names = makePackage(kPackage);
    StoppingWindow window;
    Copier copier(source, target, names, &window);
    window.copier = &copier;
    // The first file fits, the disk is full in the middle of the bank.
    FileWriter::failAfterBytes(12000);
    copier.run();
    // The cap is static, so it is cleared at once; TearDown clears it as well.
    FileWriter::failAfterBytes(std::nullopt);

    EXPECT_FALSE(copier.completed());
    EXPECT_EQ(window.posted.back(), WM_SETUP_FAILED);
    EXPECT_TRUE(pathExists(target + "/orlim"));
    EXPECT_FALSE(pathExists(target + "/soundfont/midiset.sf2"));
    copier.rollBack();
    EXPECT_FALSE(pathExists(root.file("opt")));
}

TEST_F(Copying, AStopMidCopyRemovesWhatThisRunMadeAndKeepsAnEarlierInstallsFiles)
{
    const std::vector<std::string> names = makePackage(kPackage);
    const std::string earlierFiles[] = {target + "/readme.txt", target + "/notes-of-mine.txt"};
    // These folders exist before the run, so they are not in createdFolders and rollBack must
    // leave them.
    mkdir(root.file("opt").c_str(), 0755);
    mkdir(target.c_str(), 0755);
    for (const std::string& file : earlierFiles)
        writeFile(file, "earlier");
    StoppingWindow window;
    Copier copier(source, target, names, &window);
    window.copier = &copier;
    // The stop comes before readme.txt is reached, so the earlier readme keeps its text.
    window.stopAt = "soundfont/midiset.sf2";
    copier.run();

    EXPECT_FALSE(copier.completed());
    EXPECT_EQ(copier.state(), Copier::Finished);
    EXPECT_TRUE(pathExists(target + "/orlim"));
    EXPECT_FALSE(pathExists(target + "/soundfont/midiset.sf2"));
    // A stop ends with a progress post, not WM_SETUP_FAILED.
    EXPECT_EQ(window.posted.back(), WM_SETUP_PROGRESS);
    copier.rollBack();
    EXPECT_FALSE(pathExists(target + "/orlim"));
    EXPECT_FALSE(pathExists(target + "/empty.txt"));
    EXPECT_FALSE(pathExists(target + "/soundfont"));
    for (const std::string& file : earlierFiles)
        EXPECT_EQ(readFile(file), "earlier");
}

TEST_F(Copying, CancelWithoutEarlierFilesRemovesTheSubFolderAndTheEmptyInstallFolder)
{
    StoppingWindow window;
    Copier copier(source, target, makePackage(kPackage), &window);
    window.copier = &copier;
    // readme.txt is the last file, so the bank is already copied and rollBack has to remove
    // finished files too.
    window.stopAt = "readme.txt";
    copier.run();
    ASSERT_TRUE(pathExists(target + "/soundfont/midiset.sf2"));
    copier.rollBack();
    // The run made both folders and nothing else was in them, so both go.
    EXPECT_FALSE(pathExists(target));
    EXPECT_FALSE(pathExists(root.file("opt")));
}

TEST_F(Copying, AStopIsAskedOnlyOfARunningWorkerAndTheWorkerThreadFinishes)
{
    Copier copier(source, target, makePackage(kPackage), nullptr);
    copier.start();
    // Called right after start(), the stop may land before or during the copy; either way rollBack
    // below leaves no opt folder.
    copier.requestStop();
    copier.waitUntilFinished();
    EXPECT_EQ(copier.state(), Copier::Finished);
    // Once the worker has finished, a stop is refused and the state stays unchanged.
    EXPECT_FALSE(copier.requestStop());
    EXPECT_EQ(copier.state(), Copier::Finished);
    copier.rollBack();
    EXPECT_FALSE(pathExists(root.file("opt")));
}

} // namespace
} // namespace orlim::testing
