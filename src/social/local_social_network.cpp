/*
 * Plays a social network inside the game: it keeps the chosen profile as the account, shows the
 * login card and makes up the answers. Init, login and picture requests queue their results, and
 * Poll hands them to the callbacks, so without regular polling no request is ever answered. Init
 * has to come first, since until then every login fails and no account is reported. A login ends
 * in Answer whether it came from the mode or from a card button, and the visibility callback
 * brackets the time the card is open.
 */
#include "social/local_social_network.h"

#include <random>

#include "platform/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/scene/scene_object.h"
#include "platform/settings/settings.h"
#include "services/local_store.h"

namespace teatime {

namespace {
constexpr const char* kPicturePath = "/me/picture";

// A fresh session token: 128 random bits in hexadecimal, from the system's random source (not the
// game's seeded one, so that logging in changes nothing the game draws).
std::string NewToken() {
    std::random_device device;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        // Each draw gives eight digits, highest four bits first, so 0xA0000001 adds "a0000001" and
        // four draws make 32 characters.
        const uint32_t bits = device();
        for (int shift = 28; shift >= 0; shift -= 4) {
            token += "0123456789abcdef"[(bits >> shift) & 0xf];
        }
    }
    return token;
}
} // namespace

std::optional<SocialMode> ParseSocialMode(std::string_view text) {
    if (text == "ask") {
        return SocialMode::ask;
    }
    if (text == "login") {
        return SocialMode::login;
    }
    if (text == "cancel") {
        return SocialMode::cancel;
    }
    if (text == "fail") {
        return SocialMode::fail;
    }
    if (text == "down") {
        return SocialMode::down;
    }
    return std::nullopt;
}

SocialMode ChosenSocialMode(const Engine& engine, const std::string& scene_mode) {
    if (const Settings* run = engine.Get<Settings>()) {
        if (auto option = run->Value("social")) {
            if (auto mode = ParseSocialMode(*option)) {
                return *mode;
            }
            engine.Log("--social takes ask, login, cancel, fail or down, not \"" + *option +
                           "\"; the social network asks",
                       LogSeverity::warning);
            return SocialMode::ask;
        }
    }
    return ParseSocialMode(scene_mode).value_or(SocialMode::ask);
}

TemplateRef LoadSocialCard(Engine& engine) {
    return LoadServiceWindow(engine, "social_card", "social network");
}

local_social_network::local_social_network(Engine& engine, SocialMode mode, TemplateRef card,
                                           std::vector<SocialProfile> profiles)
    : engine_(engine), mode_(mode), card_template_(std::move(card)), profiles_(std::move(profiles)) {}

// The card is kept across scene changes, so it has to be destroyed here. A login still waiting
// gets no answer.
local_social_network::~local_social_network() {
    CloseCard();
}

void local_social_network::Init(std::function<void()> done, std::function<void(bool shown)> visible) {
    // The result is settled at once, but `done` runs at the next poll even when the start failed,
    // so it has to check IsInitialized. Refusing an empty profile list keeps `profiles_[chosen_]`
    // valid later, as a login begins at index 0 when there is no account.
    initialized_ = mode_ != SocialMode::down && !profiles_.empty();
    init_done_ = std::move(done);
    visible_ = std::move(visible);
    init_due_ = true;
}

std::optional<size_t> local_social_network::Account() const {
    if (!initialized_) {
        return std::nullopt;
    }
    std::optional<size_t> account = account_in_memory_;
    if (const PrefsStore* prefs = engine_.Get<PrefsStore>()) {
        // With a preferences store its value replaces the one in memory. A missing key reads as 0,
        // meaning nobody, and a stored 3 is index 2.
        const int32_t stored = prefs->Get(kAccountKey, 0);
        account.reset();
        if (stored >= 1) {
            account = static_cast<size_t>(stored - 1);
        }
    }
    // A profile the game no longer has is no login.
    if (account && *account >= profiles_.size()) {
        return std::nullopt;
    }
    return account;
}

void local_social_network::SetAccount(std::optional<size_t> profile) {
    account_in_memory_ = profile;
    if (PrefsStore* prefs = engine_.Get<PrefsStore>()) {
        if (profile) {
            // Stored one higher than the index, so that the first profile differs from the 0 that
            // Account reads for a missing key.
            prefs->Set(kAccountKey, static_cast<int32_t>(*profile + 1));
        } else {
            prefs->Delete(kAccountKey);
        }
    }
}

bool local_social_network::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                    std::function<void(const LoginAnswer&)> done) {
    (void)permissions;
    // `login_done_` stays set until Poll delivers the answer, so it also marks a login under way.
    // A second request is refused with false and its callback is dropped.
    if (login_done_) {
        return false;
    }
    login_done_ = std::move(done);
    if (!initialized_) {
        Answer({LoginOutcome::failed, "", "the social network has not started"});
        return true;
    }
    chosen_ = Account().value_or(0);
    switch (mode_) {
    case SocialMode::login:
        LogInAs(chosen_);
        return true;
    case SocialMode::cancel:
        Answer({LoginOutcome::cancelled, "", ""});
        return true;
    case SocialMode::fail:
    // A network that began as down has failed above already; this case is reached when SetMode
    // changes the mode after Init.
    case SocialMode::down:
        Answer({LoginOutcome::failed, "", "the social network refused the login"});
        return true;
    case SocialMode::ask:
        break;
    }
    SceneObject* card =
        card_template_ ? engine_.Instantiate(card_template_, static_cast<SceneObject*>(nullptr)) : nullptr;
    if (card == nullptr) {
        // Nothing to ask with: the player is taken to have said yes.
        LogInAs(chosen_);
        return true;
    }
    // A scene change must not take the card away: Confirm and Cancel do nothing without it, and
    // the waiting login would block every later one.
    engine_.DontDestroyOnLoad(card);
    card_ = ObjectRef(card);
    const std::weak_ptr<char> alive = alive_;
    // The press handlers hold a raw `this`, so each click first checks that the network still
    // exists.
    auto wire = [&](SceneObject* button, std::function<void()> press) {
        if (auto* ui = button != nullptr ? button->GetComponent<UiButton>() : nullptr) {
            ui->AddOnClick([alive, press = std::move(press)] {
                if (!alive.expired()) {
                    press();
                }
            });
        }
    };
    // One button for each profile, as many as the card has room for.
    if (SceneObject* row = card->FindChild("window/avatars", true)) {
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            SceneObject* slot = row->Child(i);
            // With five slots and three profiles the last two slots are hidden. Profiles beyond
            // the number of slots get no button.
            slot->SetActive(i < profiles_.size());
            if (i >= profiles_.size()) {
                continue;
            }
            if (SceneObject* picture = slot->FindChild("picture", true)) {
                if (auto* image = picture->GetComponent<UiImage>()) {
                    image->sprite = profiles_[i].picture;
                }
            }
            wire(slot, [this, i] { Choose(i); });
        }
    }
    wire(card->FindChild("window/login", true), [this] { Confirm(); });
    wire(card->FindChild("window/cancel", true), [this] { Cancel(); });
    ShowChoice();
    if (visible_) {
        visible_(false);
    }
    return true;
}

// Moves the selection only; the account changes when Confirm logs in. The range check protects the
// index used in ShowChoice.
void local_social_network::Choose(size_t profile) {
    if (card_ && profile < profiles_.size()) {
        chosen_ = profile;
        ShowChoice();
    }
}

void local_social_network::ShowChoice() {
    SceneObject* card = card_.get();
    if (card == nullptr) {
        return;
    }
    if (SceneObject* row = card->FindChild("window/avatars", true)) {
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            if (SceneObject* ring = row->Child(i)->FindChild("ring", true)) {
                ring->SetActive(i == chosen_);
            }
        }
    }
    if (SceneObject* name = card->FindChild("window/name", true)) {
        if (auto* text = name->GetComponent<UiText>()) {
            text->text = profiles_[chosen_].name;
        }
    }
}

// The first press empties `card_`, so another press on a card not yet disposed of does nothing.
void local_social_network::Confirm() {
    if (card_) {
        LogInAs(chosen_);
    }
}

void local_social_network::Cancel() {
    if (card_) {
        Answer({LoginOutcome::cancelled, "", ""});
    }
}

void local_social_network::LogInAs(size_t profile) {
    // The account is set before the answer is queued, so IsLoggedIn is already true when the login
    // callback asks.
    SetAccount(profile);
    Answer({LoginOutcome::logged_in, NewToken(), ""});
}

void local_social_network::Answer(LoginAnswer answer) {
    // Read before CloseCard empties `card_`. Modes that answer without a card never reported the
    // game covered, so they must not report it visible again.
    const bool covered = card_.get() != nullptr;
    CloseCard();
    if (covered && visible_) {
        visible_(true);
    }
    // Queued, not called, so the callback never runs inside the login request or a button press.
    login_due_ = std::move(answer);
}

void local_social_network::CloseCard() {
    if (SceneObject* card = card_.get()) {
        engine_.Destroy(card);
    }
    card_.reset();
}

// A successful login answer already queued is still delivered after this, so its receiver has to
// check IsLoggedIn.
void local_social_network::LogOut() {
    SetAccount(std::nullopt);
}

// The answer is fixed at the time of the request; a logout before the next poll does not change
// it. The path has to begin with `kPicturePath`, and any query after it is ignored.
void local_social_network::GraphGet(const std::string& path, std::function<void(const PictureAnswer&)> done) {
    PictureAnswer answer;
    const std::optional<size_t> account = Account();
    if (!account) {
        answer.error = "nobody is logged in";
    } else if (path.rfind(kPicturePath, 0) != 0) {
        answer.error = "the social network stand-in answers only picture requests";
    } else {
        answer.picture = profiles_[*account].picture;
    }
    pictures_due_.emplace_back(std::move(done), std::move(answer));
}

// The order lets one poll carry a chain: a picture requested by the init or login handler joins
// the queue before it is taken below, and is answered in the same call.
void local_social_network::Poll() {
    if (init_due_) {
        init_due_ = false;
        if (auto done = std::move(init_done_)) {
            init_done_ = nullptr;
            done();
        }
    }
    if (login_due_ && login_done_) {
        const LoginAnswer answer = std::move(*login_due_);
        // Emptied before the handler runs, as a login started there may queue its own answer,
        // which a later reset would wipe out.
        login_due_.reset();
        // The handler may start the next login.
        auto done = std::move(login_done_);
        login_done_ = nullptr;
        done(answer);
    }
    // Handlers may ask for more; those are answered at the next poll.
    auto due = std::move(pictures_due_);
    // The loop runs over its own list, because a handler that appended to the list being walked
    // could invalidate the iteration.
    pictures_due_.clear();
    for (auto& [done, answer] : due) {
        if (done) {
            done(answer);
        }
    }
}

} // namespace teatime
