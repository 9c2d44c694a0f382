#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teatime::files {

// Finds the game's resources by name, such as "Levels" (the level collection, "Levels.bytes")
// or "scenes/lobby" ("scenes/lobby.json"). It looks through its roots in order (normally the
// source assets folder, then the build's generated assets), and in each tries the name as given,
// then with ".bytes", ".json" and ".txt" added. Names are relative paths with '/' between
// folders; a name that is empty, absolute, or has a ".." part (or a backslash or NUL) could reach
// outside the roots and is refused.
class ResourceLoader {
  public:
    ResourceLoader() = default;
    explicit ResourceLoader(std::vector<std::filesystem::path> roots);

    void AddRoot(std::filesystem::path root);
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

    // The file that serves `name`, or nothing when the name is refused or found nowhere.
    std::optional<std::filesystem::path> Locate(std::string_view name) const;
    // The resource's bytes, or nothing.
    std::optional<std::vector<std::byte>> Load(std::string_view name) const;
    // The resource as text, or nothing.
    std::optional<std::string> LoadText(std::string_view name) const;

    // True for names that stay inside the roots.
    static bool IsSafeName(std::string_view name);

  private:
    std::vector<std::filesystem::path> roots_;
};

} // namespace teatime::files
