#pragma once
// Runs a program of the program folder the way a user calls it from a shell.

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "platform/Files.h"

namespace orlim::testing {

struct ToolRun {
    int status;
    std::string output; // stdout and stderr together
};

inline ToolRun runTool(const std::string& program, const std::string& arguments)
{
    const std::string command = programFolder() + "/" + program + " " + arguments + " 2>&1";
    ToolRun result{-1, {}};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace orlim::testing
