#include "platform/files/data_directories.h"

#include "platform/files/file_system.h"

namespace teatime::files {
namespace {

// The organisation and application names of the persistent data directory.
constexpr const char* kOrganisation = "teatime";
constexpr const char* kApplication = "Teatime";

std::optional<std::string> NonEmpty(const Environment& env, std::string_view name) {
    auto value = env(name);
    if (value && !value->empty()) {
        return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> DefaultPersistentDir(const Environment& env) {
    if (auto dir = NonEmpty(env, "TEATIME_DATA_DIR")) {
        return std::filesystem::path(*dir);
    }
    std::filesystem::path base;
    if (auto xdg = NonEmpty(env, "XDG_DATA_HOME")) {
        base = *xdg;
    } else if (auto home = NonEmpty(env, "HOME")) {
        base = std::filesystem::path(*home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    // The trailing separator matches what SDL_GetPrefPath returns.
    return base / kOrganisation / kApplication / "";
}

std::optional<std::filesystem::path>
PreparePersistentDir(const std::optional<std::filesystem::path>& override_dir, const Environment& env,
                     std::string* error) {
    std::optional<std::filesystem::path> dir = override_dir;
    if (dir && dir->empty()) {
        dir.reset();
    }
    if (!dir) {
        dir = DefaultPersistentDir(env);
    }
    if (!dir) {
        if (error) {
            *error = "no persistent data directory: set TEATIME_DATA_DIR, XDG_DATA_HOME or HOME";
        }
        return std::nullopt;
    }
    if (!CreateDirectories(*dir, error)) {
        return std::nullopt;
    }
    return dir;
}

} // namespace teatime::files
