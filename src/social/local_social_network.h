#pragma once

// The game's own social network, used where no real one is available: nothing leaves the machine.
// A login opens a card that says plainly it stands in for a social network; on it the player picks a
// profile from the game's own avatars (a picture and a name) and logs in or cancels. The card is the
// template "social_card" of the scene file "scenes/ad_windows"; without it the network answers as its
// mode says, unseen.
//
// Its mode lets every outcome be seen and tested: "ask" (the card), "login" (no card: logged in with
// the profile of the last login, or the first one), "cancel" (no card: the player said no), "fail" (no
// card: the network refuses), "down" (the network never starts).
//
// The login is remembered across runs in the preferences ("SocialAccount": the number of the chosen
// profile, counting from 1); a token is made for each session and kept in memory only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "social/social_network.h"

namespace teatime {

class Engine;

enum class SocialMode {
    ask,
    login,
    cancel,
    fail,
    down,
};

// "ask", "login", "cancel", "fail" or "down"; nothing for any other text.
std::optional<SocialMode> ParseSocialMode(std::string_view text);
// The run's "--social" option when the engine was handed the run's settings and it was given (ask
// when it names no mode), else `scene_mode` (a component's setting), else ask.
SocialMode ChosenSocialMode(const Engine& engine, const std::string& scene_mode);
// The login card, "social_card" of the services' windows (LoadServiceWindow).
TemplateRef LoadSocialCard(Engine& engine);

// One profile the player can log in as.
struct SocialProfile {
    std::string name;
    std::string picture; // a sprite of the game's art
};

class local_social_network : public social_network {
  public:
    static constexpr const char* kAccountKey = "SocialAccount";

    local_social_network(Engine& engine, SocialMode mode, TemplateRef card, std::vector<SocialProfile> profiles);
    ~local_social_network() override;
    local_social_network(const local_social_network&) = delete;
    local_social_network& operator=(const local_social_network&) = delete;

    void Init(std::function<void()> done, std::function<void(bool shown)> visible) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return Account().has_value(); }
    bool LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginAnswer&)> done) override;
    void LogOut() override;
    void GraphGet(const std::string& path, std::function<void(const PictureAnswer&)> done) override;
    void Poll() override;

    void SetMode(SocialMode mode) { mode_ = mode; }
    // The profile logged in, if any.
    std::optional<size_t> Account() const;
    // The login card, while one is open, and what its buttons do.
    SceneObject* OpenCard() const { return card_.get(); }
    void Choose(size_t profile);
    void Confirm();
    void Cancel();

  private:
    void Answer(LoginAnswer answer);
    void LogInAs(size_t profile);
    void ShowChoice();
    void CloseCard();
    void SetAccount(std::optional<size_t> profile);

    Engine& engine_;
    SocialMode mode_;
    TemplateRef card_template_;
    std::vector<SocialProfile> profiles_;
    bool initialized_ = false;
    // Without a preferences store the login lasts for the run.
    std::optional<size_t> account_in_memory_;
    size_t chosen_ = 0;
    ObjectRef card_;
    std::function<void()> init_done_;
    bool init_due_ = false;
    std::function<void(bool)> visible_;
    std::function<void(const LoginAnswer&)> login_done_;
    std::optional<LoginAnswer> login_due_;
    std::vector<std::pair<std::function<void(const PictureAnswer&)>, PictureAnswer>> pictures_due_;
    // The card's buttons may outlive the network until the card is disposed of.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

} // namespace teatime
