#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace teatime::testing {

struct ToolRun {
    int code = -1; // the exit code, or -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// Runs a shell command line, its standard error going through `err_file`.
inline ToolRun RunTool(const std::string& command, const std::filesystem::path& err_file) {
    ToolRun run;
    FILE* pipe = popen((command + " 2>" + err_file.string()).c_str(), "r");
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err_file, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

} // namespace teatime::testing
