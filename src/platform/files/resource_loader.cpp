#include "platform/files/resource_loader.h"

#include "platform/files/atomic_file.h"
#include "platform/files/file_system.h"

#include <array>

namespace teatime::files {
namespace {

constexpr std::array<std::string_view, 3> kExtensions = {".bytes", ".json", ".txt"};

} // namespace

ResourceLoader::ResourceLoader(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

void ResourceLoader::AddRoot(std::filesystem::path root) {
    roots_.push_back(std::move(root));
}

bool ResourceLoader::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> ResourceLoader::Locate(std::string_view name) const {
    if (!IsSafeName(name)) {
        return std::nullopt;
    }
    for (const auto& root : roots_) {
        std::filesystem::path exact = root / std::filesystem::path(name);
        if (IsRegularFile(exact)) {
            return exact;
        }
        for (auto extension : kExtensions) {
            std::filesystem::path candidate = exact;
            candidate += extension;
            if (IsRegularFile(candidate)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::byte>> ResourceLoader::Load(std::string_view name) const {
    auto path = Locate(name);
    if (!path) {
        return std::nullopt;
    }
    return ReadAll(*path);
}

std::optional<std::string> ResourceLoader::LoadText(std::string_view name) const {
    auto bytes = Load(name);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

} // namespace teatime::files
