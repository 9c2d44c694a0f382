#include "platform/files/game_files.h"

#include <system_error>

namespace teatime::files {

std::vector<std::filesystem::path> GameFileRoots(const std::filesystem::path& program,
                                                 const std::filesystem::path& installed,
                                                 std::vector<std::filesystem::path> build_tree) {
    if (!program.empty()) {
        const std::filesystem::path beside = (program.parent_path() / installed).lexically_normal();
        // Every installation has its scenes: a stray folder of the same name elsewhere does not count.
        std::error_code ec;
        if (std::filesystem::is_directory(beside / "scenes", ec)) {
            return {beside};
        }
    }
    return build_tree;
}

std::filesystem::path RunningProgram() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

} // namespace teatime::files
