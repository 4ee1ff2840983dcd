#pragma once
// The demo generator's songs for the benchmarks: orlim-make-demo, built beside the
// benchmark programs, writes one into the temporary folder.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace orlim::bench {

// Writes the song `name` with the generator's `arguments` and answers its path.
inline std::string makeDemoSong(const std::string& name, const std::string& arguments)
{
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string song = (std::filesystem::temp_directory_path() / name).string();
    const std::string command = (folder / "orlim-make-demo").string() + " " + song + " " + arguments;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("orlim-make-demo failed");
    return song;
}

} // namespace orlim::bench
