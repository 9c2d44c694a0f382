#pragma once

#include <filesystem>
#include <vector>

namespace teatime::files {

// Where a program finds the game's own files (scenes, sprites, texts, the level collection, the sounds).
//
// An installed program looks beside itself: `installed` is the game's data folder relative to the
// program's folder ("../share/teatime" for bin/teatime), so the whole installation can move to any prefix.
// A program run from its build folder has no such folder beside it and reads `build_tree` instead (the
// source assets, then the build's generated ones). The current directory never matters.
std::vector<std::filesystem::path> GameFileRoots(const std::filesystem::path& program,
                                                 const std::filesystem::path& installed,
                                                 std::vector<std::filesystem::path> build_tree);

// The running program's own file, links resolved (/proc/self/exe); empty when the system does not say.
std::filesystem::path RunningProgram();

} // namespace teatime::files
