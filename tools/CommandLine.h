#pragma once
// What the command-line tools share: --help and --version, answered before any other
// argument is read.

#include <cstdio>
#include <optional>
#include <string>

namespace orlim {

// Prints the usage for --help or -h, or the version for --version, and returns the
// exit code; nothing when neither was asked for.
inline std::optional<int> answerHelpOrVersion(int argc, char** argv, const char* program, const char* usage)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("%s 1.0 (Orlim Durad)\n", program);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace orlim
