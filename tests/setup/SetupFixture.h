#pragma once
// A flat package folder built by the test and an installation folder below a fresh
// temporary folder, with the settings and the desktop folders of the test's own.

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/FileIO.h"
#include "platform/MessageBox.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace orlim::testing {

// Package files: a listed name and its bytes.
struct PackageFile {
    std::string name;
    std::string bytes;
};

inline bool pathExists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

class SetupFixture : public ::testing::Test {
protected:
    void TearDown() override { FileWriter::failAfterBytes(std::nullopt); }

    // Writes the files flat into the source folder, each by its bare name, dated
    // 2001 so that kept times are told from fresh ones.
    std::vector<std::string> makePackage(const std::vector<PackageFile>& files)
    {
        mkdir(source.c_str(), 0755);
        std::vector<std::string> names;
        for (const PackageFile& file : files) {
            const std::string bare = file.name.substr(file.name.rfind('/') + 1);
            writeFile(source + "/" + bare, file.bytes);
            const timespec times[2] = {{1000000000, 0}, {1000000100, 0}};
            utimensat(AT_FDCWD, (source + "/" + bare).c_str(), times, 0);
            names.push_back(file.name);
        }
        return names;
    }

    TempDir root;
    ScopedEnvironment config{"ORLIM_CONFIG_DIR", root.file("config")};
    std::string source = root.file("package");
    // Two missing levels, so that the parents made by setup are seen too.
    std::string target = root.file("opt/orlim-durad");
    MessageBoxRecorder boxes;
};

} // namespace orlim::testing
