#include "platform/files/file_system.h"

#include <cerrno>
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

} // namespace teatime::files
