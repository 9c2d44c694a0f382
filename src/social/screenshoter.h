#pragma once

// screenshoter: in a run inside the development environment ("--dev"), the S key saves what the
// screen shows as a PNG in the "screenshots" folder of the player's data folder. Each file is named by
// the date and time (UTC) it was taken, "teatime-2026-12-25_14-03-59.png"; a second shot within the
// same second gets "-2", "-3", ... and no shot ever replaces another. In any other run it does nothing.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/scene/component.h"

namespace teatime {

// "teatime-2026-12-25_14-03-59.png" for the first shot of that second (`attempt` 1), then
// "teatime-2026-12-25_14-03-59-2.png" and so on.
std::string ScreenshotName(std::chrono::system_clock::time_point when, int attempt);

// Creates a new, empty file for a shot taken at `when` in `folder` (made if missing), under the first
// name of ScreenshotName that no file has yet; nothing, with `error` filled, when it cannot.
std::optional<std::filesystem::path> ClaimScreenshotFile(const std::filesystem::path& folder,
                                                         std::chrono::system_clock::time_point when,
                                                         std::string* error);

class screenshoter : public Component {
  public:
    // The clock that names the shots; the system's unless a test sets one.
    std::function<std::chrono::system_clock::time_point()> clock;

    void Awake() override;
    void Update() override;

    // Saves one shot now; the file's path, or nothing (with a log line) when it could not be saved.
    std::optional<std::filesystem::path> TakeScreenshot();

  private:
    bool enabled_ = false;
};

} // namespace teatime
