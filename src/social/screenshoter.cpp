/*
 * Turns a key press into a picture on disk in two stages: a name is claimed by creating an empty
 * file, then the backend writes the shot to that path. Awake reads the development switch and
 * Update looks at the key only when it is on, while TakeScreenshot itself does not ask about the
 * switch.
 */
#include "social/screenshoter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/engine.h"
#include "platform/files/data_directories.h"
#include "platform/settings/settings.h"

namespace teatime {

std::string ScreenshotName(std::chrono::system_clock::time_point when, int attempt) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // With a four-digit year the stamp takes 19 characters and a terminator, so 32 bytes hold it.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &utc);
    std::string name = std::string("teatime-") + stamp;
    if (attempt > 1) {
        name += "-" + std::to_string(attempt);
    }
    return name + ".png";
}

std::optional<std::filesystem::path> ClaimScreenshotFile(const std::filesystem::path& folder,
                                                         std::chrono::system_clock::time_point when,
                                                         std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *error = "cannot make " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    constexpr int kAttempts = 1000;
    // `when` stays fixed while `attempt` grows, so the plain name is tried first, then "-2" up to
    // "-1000".
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::filesystem::path path = folder / ScreenshotName(when, attempt);
        // Exclusive creation: a name is taken by one shot only, even with two games in one folder,
        // and a link planted under that name is never followed.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another try. With O_CREAT and O_EXCL a symbolic link under
        // the name also gives EEXIST, so it counts as taken and the loop moves on.
        if (errno != EEXIST) {
            *error = "cannot create " + path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    *error = "every name for this second is taken";
    return std::nullopt;
}

void screenshoter::Awake() {
    const Settings* run = GetEngine().Get<Settings>();
    enabled_ = run != nullptr && run->dev;
}

void screenshoter::Update() {
    if (enabled_ && GetEngine().GetInput().GetKeyDown(Key::s)) {
        TakeScreenshot();
    }
}

std::optional<std::filesystem::path> screenshoter::TakeScreenshot() {
    const auto* dirs = GetEngine().Get<files::DataDirectories>();
    if (dirs == nullptr || dirs->persistent.empty()) {
        Log("Screenshot: no data folder to save it in", LogSeverity::warning);
        return std::nullopt;
    }
    const auto when = clock ? clock() : std::chrono::system_clock::now();
    std::string error;
    const std::optional<std::filesystem::path> path = ClaimScreenshotFile(dirs->persistent / "screenshots", when, &error);
    if (!path) {
        Log("Screenshot: " + error, LogSeverity::warning);
        return std::nullopt;
    }
    if (!GetEngine().GetBackend().SaveScreenshot(path->string(), &error)) {
        // The claimed file is still empty or incomplete here. The removal has its own `ec`, so the
        // log line below keeps the backend's reason.
        std::error_code ec;
        std::filesystem::remove(*path, ec);
        Log("Screenshot: " + error, LogSeverity::warning);
        return std::nullopt;
    }
    Log("Screenshot saved: " + path->string());
    return path;
}

} // namespace teatime
