#pragma once

// What fb_manager needs from a social network: start-up with a callback when it is ready and one
// when its own screens cover the game, a logged-in test, login with read permissions that answers
// with an access token, logout, and a picture request. The game ships a local stand-in
// (local_social_network.h); nothing here reaches a network.
// Every answer arrives between frames, from the network's Poll.

#include <functional>
#include <string>
#include <vector>

namespace teatime {

enum class LoginOutcome {
    logged_in,
    cancelled, // the player said no
    failed,    // the network refused or could not be reached
};

struct LoginAnswer {
    LoginOutcome outcome = LoginOutcome::cancelled;
    // For logged_in only: the session's token. Kept in memory, never written or logged.
    std::string access_token;
    // For failed: why, in words for the log.
    std::string error;
};

struct PictureAnswer {
    // Empty when the request succeeded.
    std::string error;
    // The picture: a sprite of the game's own art.
    std::string picture;
};

class social_network {
  public:
    virtual ~social_network() = default;
    // `done` is called once the network has started (or failed to: then IsInitialized stays false);
    // `shown` with false while the network's own screens cover the game, true when it is seen again.
    virtual void Init(std::function<void()> done, std::function<void(bool shown)> visible) = 0;
    virtual bool IsInitialized() const = 0;
    // The game was started or brought back.
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    // One login at a time: false when one is going on already (`done` is then dropped).
    virtual bool LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const LoginAnswer&)> done) = 0;
    virtual void LogOut() = 0;
    // A GET request of the network's graph, such as the player's picture.
    virtual void GraphGet(const std::string& path, std::function<void(const PictureAnswer&)> done) = 0;
    // Delivers the answers that are due; the owner calls it once per frame.
    virtual void Poll() = 0;
};

} // namespace teatime
