#pragma once
// What the benchmarks share: the demo generator's songs, which orlim-make-demo, built
// beside the benchmark programs, writes into the temporary folder, and a request in CD
// quality.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/include/durad.h"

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

// A request for the music from `start` to `end` as 16-bit stereo at 44.1 kHz.
inline PlayRequest cdQualityRequest(Durad* music, std::uint32_t start, std::uint32_t end)
{
    PlayRequest request;
    request.music = music;
    request.start = start;
    request.end = end;
    request.format.formatTag = 1;
    request.format.channels = 2;
    request.format.samplesPerSec = 44100;
    request.format.blockAlign = 4;
    request.format.avgBytesPerSec = 44100 * 4;
    request.format.bitsPerSample = 16;
    return request;
}

} // namespace orlim::bench
