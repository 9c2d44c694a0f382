/*
 * Connects the player's account to the rest of the game by starting the social network, passing on
 * its answers and keeping the picture and token they bring. Awake uses the network the engine
 * holds or builds one that this object owns. Requests go out with a callback, and Update polls the
 * network so that the answers can arrive. Login, logout and picture answers then end in calls to
 * the loading screen, the map avatar and the social views, each skipped when absent.
 */
#include "social/fb_manager.h"

#include "map/map_character.h"
#include "platform/engine.h"
#include "platform/scene/settings_reader.h"
#include "progress/loading_manager.h"

namespace teatime {

void fb_manager::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("default_picture", default_picture);
    settings.Get("mode", mode);
    settings.Get("avatar_pictures", avatar_pictures);
    settings.Get("avatar_names", avatar_names);
}

void fb_manager::Awake() {
    Engine& engine = GetEngine();
    if (Object().Parent() == nullptr) {
        engine.DontDestroyOnLoad(&Object());
    }
    ld = engine.FindObjectOfType<loading_manager>(true);
    network_ = engine.Get<social_network>();
    if (network_ == nullptr) {
        std::vector<SocialProfile> profiles;
        for (size_t i = 0; i < avatar_pictures.size(); ++i) {
            // The picture list sets the number of profiles: with three pictures and two names the
            // third profile has an empty name, and surplus names are ignored. Without pictures the
            // network gets no profiles and its Init leaves it uninitialized.
            profiles.push_back({i < avatar_names.size() ? avatar_names[i] : "", avatar_pictures[i]});
        }
        own_ = std::make_unique<local_social_network>(engine, ChosenSocialMode(engine, mode),
                                                      LoadSocialCard(engine), std::move(profiles));
        network_ = own_.get();
    }
    // A network handed in already running is only activated, so Init is not called on it again.
    if (network_->IsInitialized()) {
        network_->ActivateApp();
        return;
    }
    // The callbacks run later, from a poll, so they hold a handle that tests false once this
    // component is gone.
    Handle<fb_manager> self(this);
    network_->Init(
        [self] {
            if (self) {
                self->InitComplete();
            }
        },
        [self](bool shown) {
            if (self) {
                self->Covered(shown);
            }
        });
}

void fb_manager::Update() {
    if (social_network* network = Network()) {
        network->Poll();
    }
}

void fb_manager::OnDestroy() {
    // A network handed in may outlive this object; the game's own goes with it.
    own_.reset();
    network_ = nullptr;
}

void fb_manager::InitComplete() {
    social_network* network = Network();
    if (network == nullptr || !network->IsInitialized()) {
        Log("Failed to Initialize the Facebook SDK", LogSeverity::warning);
        return;
    }
    network->ActivateApp();
    loading_manager* loading = ld.get();
    if (!network->IsLoggedIn()) {
        if (loading != nullptr) {
            loading->OnFacebookButton();
        }
        return;
    }
    if (loading != nullptr) {
        loading->FacebookConnected();
    }
    GetProfilePicture(profile_ico);
}

// While the network's own screens cover the game, game time stands still; afterwards it runs at the
// speed it had before, so a game that was slowed or stopped stays so.
void fb_manager::Covered(bool shown) {
    Engine& engine = GetEngine();
    if (!shown) {
        // Only the first of several cover reports saves the scale. At 0.5, two reports in a row
        // keep 0.5; saving again would store the 0 set below and leave the game stopped.
        if (!scale_before_cover_) {
            scale_before_cover_ = engine.TimeScale();
        }
        engine.SetTimeScale(0);
    } else if (scale_before_cover_) {
        engine.SetTimeScale(*scale_before_cover_);
        scale_before_cover_.reset();
    }
}

void fb_manager::LoginToFB() {
    social_network* network = Network();
    if (network == nullptr) {
        return;
    }
    Handle<fb_manager> self(this);
    network->LogInWithReadPermissions({"public_profile", "email"}, [self](const LoginAnswer& answer) {
        if (!self) {
            return;
        }
        // The answer arrives after the login itself, so a logout in between makes it count as no
        // login.
        if (answer.outcome != LoginOutcome::logged_in || !self->FBLoginedIn()) {
            if (answer.outcome == LoginOutcome::failed) {
                self->Log("Social login failed: " + answer.error, LogSeverity::warning);
            }
            self->Log("User cancelled login");
            return;
        }
        self->access_token = answer.access_token;
        if (loading_manager* loading = self->ld.get()) {
            loading->FacebookConnected();
        }
        self->TellViews();
        self->GetProfilePicture(self->profile_ico);
    });
}

void fb_manager::DisconnectFB() {
    if (social_network* network = Network()) {
        network->LogOut();
    }
    access_token.clear();
    // The picture was the account's: the avatars show the game's own again.
    profile_ico.clear();
    PutOnMapAvatar();
    if (loading_manager* loading = ld.get()) {
        loading->GetAvatar(default_picture);
        loading->OnFacebookButton();
    }
    TellViews();
}

bool fb_manager::FBLoginedIn() const {
    const social_network* network = Network();
    return network != nullptr && network->IsLoggedIn();
}

// Fetches only when the caller shows the same picture as `profile_ico`, as when both are still
// empty. A caller showing another one is behind, so the known picture just goes to the map avatar.
void fb_manager::GetProfilePicture(const std::string& shown) {
    social_network* network = Network();
    if (shown != profile_ico) {
        PutOnMapAvatar();
        return;
    }
    if (network == nullptr) {
        return;
    }
    Handle<fb_manager> self(this);
    network->GraphGet(kPictureRequest, [self](const PictureAnswer& answer) {
        // A picture that arrives after logout is dropped, or it would undo what DisconnectFB
        // cleared.
        if (!self || !answer.error.empty() || !self->FBLoginedIn()) {
            return;
        }
        self->profile_ico = answer.picture;
        self->PutOnMapAvatar();
        if (loading_manager* loading = self->ld.get()) {
            loading->GetAvatar(self->profile_ico);
        }
    });
}

void fb_manager::PutOnMapAvatar() {
    if (auto* avatar = GetEngine().FindObjectOfType<map_character>(true)) {
        avatar->SetProfileIco(profile_ico);
    }
}

// Runs after both login and logout, and the call carries no state to tell them apart.
void fb_manager::TellViews() {
    for (social_view* view : GetEngine().FindObjectsOfType<social_view>(true)) {
        view->FBConnected();
    }
}

} // namespace teatime
