#include "platform/files/file_system.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace teatime::files {
namespace {

bool Fail(std::string* error, const std::string& what, const std::error_code& ec) {
    if (error) {
        *error = what + ": " + ec.message();
    }
    return false;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool CreateDirectories(const std::filesystem::path& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (std::filesystem::is_directory(folder)) {
        return true;
    }
    if (!ec) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    return Fail(error, "cannot create folder " + folder.string(), ec);
}

bool CreateFile(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(error, "cannot create " + path.string(), std::error_code(errno, std::generic_category()));
    }
    ::close(fd);
    return true;
}

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec ? Fail(error, "cannot rename " + from.string() + " to " + to.string(), ec) : true;
}

bool Remove(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return ec ? Fail(error, "cannot remove " + path.string(), ec) : true;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string* error) {
    std::filesystem::path base = path;
    base += ".corrupt-" + TimeStamp();
    std::filesystem::path target = base;
    for (int n = 2;; ++n) {
        // link() refuses an existing name, so two damaged files within one second never meet
        // on the same name and the first is not replaced by the second.
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                Fail(error, "cannot move " + path.string() + " aside",
                     std::error_code(errno, std::generic_category()));
                ::unlink(target.c_str());
                return std::nullopt;
            }
            return target;
        }
        if (errno != EEXIST) {
            break;
        }
        target = base;
        target += "-" + std::to_string(n);
    }
    // Hard links are refused on some file systems: fall back to a rename onto a free name.
    target = base;
    for (int n = 2; Exists(target); ++n) {
        target = base;
        target += "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        Fail(error, "cannot move " + path.string() + " aside", ec);
        return std::nullopt;
    }
    return target;
}

} // namespace teatime::files
