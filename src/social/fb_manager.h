#pragma once

// fb_manager: the player's social-network account. Made with the lobby and kept across every scene
// change, it starts the social network, logs the player in and out, fetches the profile picture and
// puts it on the loading screen's avatar and on the map avatar. Without a network handed to its engine
// it uses the game's own stand-in (local_social_network.h), which reaches no network.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "progress/counters_view.h"
#include "social/local_social_network.h"

namespace teatime {

class loading_manager;

class fb_manager : public Component, public social_login {
  public:
    static constexpr const char* kPictureRequest = "/me/picture?type=square&height=400&width=400";

    // The profile picture once fetched (a sprite); "" until then and again after logout.
    std::string profile_ico;
    // The token of the last successful login, for this run only.
    std::string access_token;
    Handle<loading_manager> ld;
    // What the loading screen's avatar shows when nobody is logged in.
    std::string default_picture = "ui/profile_default";
    // The stand-in's answers ("ask", "login", "cancel", "fail", "down"); "--social" overrides it.
    std::string mode = "ask";
    // The profiles the stand-in offers: parallel lists of pictures and names.
    std::vector<std::string> avatar_pictures;
    std::vector<std::string> avatar_names;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void LoginToFB() override;
    void DisconnectFB() override;
    bool FBLoginedIn() const override;
    void GetProfilePicture(const std::string& shown) override;

    // The game's own network, when no other was handed in.
    local_social_network* StandIn() const { return own_.get(); }

  private:
    social_network* Network() const { return network_; }
    void InitComplete();
    void Covered(bool shown);
    void PutOnMapAvatar();
    void TellViews();

    std::unique_ptr<local_social_network> own_;
    social_network* network_ = nullptr;
    // The time scale the game had when the network's screens covered it.
    std::optional<float> scale_before_cover_;
};

} // namespace teatime
