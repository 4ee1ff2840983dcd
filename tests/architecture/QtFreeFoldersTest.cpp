// The engine's core, the platform layer, the plug-in contract, the plug-ins' cores,
// the views' layout parts and the MusicXML export build and run without Qt: none of
// their files may include a Qt header.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = ORLIM_SOURCE_DIR;

// Folders whose every source file is Qt-free, and folders inside them that are not.
const char* const kQtFreeFolders[] = {
    "engine/model", "engine/formats", "engine/render", "engine/api", "engine/include",
    "platform",     "plugin-api",     "plugins",       "editor/views",
    "tools/musicxml",
};
const char* const kQtFolders[] = {"platform/qt", "platform/qtwidgets"};

// In a view's folder only the painter, the widget and the input part may use Qt.
bool isViewQtPart(const fs::path& file)
{
    const std::string name = file.filename().string();
    if (file.string().find("editor/views/") == std::string::npos)
        return false;
    for (const char* part : {"Painter", "View.", "Input"})
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

bool isQtFolder(const fs::path& file)
{
    for (const char* folder : kQtFolders)
        if (file.string().rfind((kSource / folder).string() + "/", 0) == 0)
            return true;
    // A plug-in's setup dialog lives in its own folder.
    return file.string().find("/setup/") != std::string::npos;
}

std::vector<std::string> qtIncludes(const fs::path& file)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/[^>"]+)[>"])");
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (std::regex_search(line, include))
            found.push_back(line);
    return found;
}

TEST(QtFreeFolders, IncludeNoQtHeader)
{
    int checked = 0;
    for (const char* folder : kQtFreeFolders) {
        ASSERT_TRUE(fs::is_directory(kSource / folder)) << folder;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource / folder)) {
            const fs::path& file = entry.path();
            const std::string extension = file.extension().string();
            if (extension != ".h" && extension != ".cpp")
                continue;
            if (isQtFolder(file) || isViewQtPart(file))
                continue;
            ++checked;
            for (const std::string& line : qtIncludes(file))
                ADD_FAILURE() << file.lexically_relative(kSource).string() << ": " << line;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(QtFreeFolders, TheCheckRecognisesQtIncludes)
{
    const fs::path probe = fs::temp_directory_path() / "orlim-qt-include-probe.h";
    std::ofstream(probe) << "#include <vector>\n#include <QWidget>\n  #  include \"QtCore/qobject.h\"\n";
    EXPECT_EQ(qtIncludes(probe).size(), 2u);
    fs::remove(probe);
}

} // namespace
