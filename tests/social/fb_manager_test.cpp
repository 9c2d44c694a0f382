// The player's social-network account on the game's own stand-in network, headless, in the shipped
// lobby and map: login through the card (picking a picture), cancelled and refused logins, the network
// that does not start, the login remembered at the next start without its token, the picture on the
// loading screen and on the map pin, and logout putting the game's own picture back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "map/map_character.h"
#include "platform/files/resource_loader.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/settings/settings.h"
#include "progress/progress_world.h"
#include "social/fb_manager.h"

namespace teatime::testing {
namespace {

// Fixture for tests that play a login from start to end. Start may run several times in one test,
// so the helpers look up the manager, the card and the pin anew on each call instead of keeping
// pointers from an earlier start.
class SocialLogin : public ::testing::Test, protected ShippedGame {
  protected:
    // One start of the game in the shipped lobby, the stand-in answering as `mode` says ("--social").
    void Start(const std::string& mode = "ask") {
        // Set before the game starts, because the mode is read from the run's options, where it
        // wins over the one the scene gives.
        run.options["social"] = mode;
        ShippedGame::Start();
    }

    Engine& engine() { return game.world->engine; }
    // Dereferenced without a check, so this and the helpers built on it need a started game.
    fb_manager& Fb() { return *engine().FindObjectOfType<fb_manager>(true); }
    local_social_network& Network() { return *Fb().StandIn(); }
    // Null while no card is open; the tests use that to tell that a login has ended.
    SceneObject* Card() { return Network().OpenCard(); }
    std::string LobbyPicture() { return game.manager().avatar_ico->sprite; }
    bool ConnectShown() { return game.manager().facebook_button->ActiveSelf(); }
    bool AvatarFrameShown() { return game.manager().avatar_root->ActiveSelf(); }
    // What the map pin's window shows: the picture, or "" for the pin's own teacup.
    std::string PinPicture() {
        // A missing object also yields "", but records a failure first, so it cannot pass for a
        // pin showing its teacup.
        SceneObject* ico = engine().Find("map_character/character_root/texture/ico", true);
        EXPECT_NE(ico, nullptr);
        return ico != nullptr && ico->ActiveSelf() ? ico->GetComponent<SpriteRenderer>()->sprite : "";
    }
    // Path is relative to the card, for example "window/login". A failed ASSERT here leaves only
    // this helper: the test itself goes on, with the failure recorded.
    void Click(const std::string& path) {
        ASSERT_NE(Card(), nullptr);
        SceneObject* button = Card()->FindChild(path, true);
        ASSERT_NE(button, nullptr) << path;
        game.world->ClickUi(*button);
        game.world->RunFrames(2);
    }
    // Joins the raw bytes of all regular files under the folder, subfolders included, so one
    // search covers them whatever their names or formats.
    std::string Everything(const std::filesystem::path& folder) {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                all += bytes.str();
            }
        }
        return all;
    }

};

TEST_F(SocialLogin, TheCardSaysItIsAStandInAndLogsInWithThePickedPicture) {
    Start();
    ASSERT_TRUE(Network().IsInitialized());
    EXPECT_TRUE(ConnectShown()) << "nobody is logged in: the loading screen offers the connect button";
    EXPECT_FALSE(AvatarFrameShown());

    game.manager().ConnectFasebook();
    ASSERT_NE(Card(), nullptr);
    EXPECT_EQ(engine().TimeScale(), 0.0f) << "the card covers the game: game time stands still";
    auto* badge = Card()->FindChild("window/badge", true)->GetComponent<UiText>();
    EXPECT_EQ(badge->text, "Social network stand-in");
    auto* name = Card()->FindChild("window/name", true)->GetComponent<UiText>();
    // An account is already named before any picture is clicked. The label pointer is kept over
    // the next click, so picking must change this same label's text.
    EXPECT_EQ(name->text, "Mabel");

    Click("window/avatars/2");
    EXPECT_EQ(name->text, "Earl");
    EXPECT_TRUE(Card()->FindChild("window/avatars/2/ring", true)->ActiveSelf());
    // The pick is exclusive: with picture 2 ringed, picture 0 must not be.
    EXPECT_FALSE(Card()->FindChild("window/avatars/0/ring", true)->ActiveSelf());
    Click("window/login");

    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(engine().TimeScale(), 1.0f);
    EXPECT_TRUE(Fb().FBLoginedIn());
    EXPECT_EQ(Fb().access_token.size(), 32u);
    EXPECT_EQ(Fb().profile_ico, "ui/avatar_teapot");
    EXPECT_EQ(LobbyPicture(), "ui/avatar_teapot");
    EXPECT_FALSE(ConnectShown());
    EXPECT_TRUE(AvatarFrameShown());
    // The stored number is one more than the picture's index in the card: index 2 is saved as 3.
    EXPECT_EQ(game.store().Get(local_social_network::kAccountKey), 3);
}

// Every way a login can end without one: nothing changes but the log line.
TEST_F(SocialLogin, ACancelledOrRefusedLoginChangesNothing) {
    // One way for a login to fail; extra_line is null where no further log line is expected.
    struct Case {
        const char* mode;
        bool through_card; // the player presses Cancel on the card
        const char* extra_line;
    };
    for (const Case& c : {Case{"ask", true, nullptr}, Case{"cancel", false, nullptr},
                          Case{"fail", false, "Social login failed: the social network refused the login"}}) {
        SCOPED_TRACE(c.mode);
        Start(c.mode);
        // Cleared after the start, so the lines found below can only come from this login attempt.
        game.world->log.Clear();
        game.manager().ConnectFasebook();
        if (c.through_card) {
            // Only "ask" waits for the player; "cancel" and "fail" must end by themselves within
            // the frames run below.
            Click("window/cancel");
        }
        game.world->RunFrames(2);
        EXPECT_EQ(Card(), nullptr);
        // Expected for a refusal too: "fail" logs its own line as well as this one, not in place
        // of it.
        EXPECT_TRUE(game.world->log.Contains("User cancelled login"));
        if (c.extra_line != nullptr) {
            EXPECT_TRUE(game.world->log.Contains(c.extra_line));
        }
        EXPECT_FALSE(Fb().FBLoginedIn());
        EXPECT_TRUE(Fb().access_token.empty());
        EXPECT_EQ(Fb().profile_ico, "");
        EXPECT_EQ(LobbyPicture(), "ui/profile_default");
        EXPECT_TRUE(ConnectShown());
        // Asks whether the key exists at all, so a stored zero would fail as well.
        EXPECT_FALSE(game.store().Has(local_social_network::kAccountKey));
        EXPECT_EQ(engine().TimeScale(), 1.0f);
    }
}

TEST_F(SocialLogin, ANetworkThatDoesNotStartOffersNoConnectButton) {
    Start("down");
    // The log is not cleared here, since this line is written while the game starts.
    EXPECT_TRUE(game.world->log.Contains("Failed to Initialize the Facebook SDK"));
    EXPECT_FALSE(ConnectShown());
    // Called directly because the button is hidden. With no network the attempt must still come to
    // an end, and it ends as a cancelled login.
    game.manager().ConnectFasebook();
    game.world->RunFrames(2);
    EXPECT_FALSE(Fb().FBLoginedIn());
    EXPECT_TRUE(game.world->log.Contains("User cancelled login"));
}

TEST_F(SocialLogin, TheLoginIsRememberedAtTheNextStartButItsTokenIsNeverWritten) {
    Start("login");
    game.manager().ConnectFasebook();
    game.world->RunFrames(3);
    ASSERT_TRUE(Fb().FBLoginedIn());
    // Copied by value, as it is still needed after the game that issued it has ended.
    const std::string first_token = Fb().access_token;
    // An empty string is found at position 0 of any text, so without this check the searches below
    // would say nothing about the token.
    ASSERT_FALSE(first_token.empty());
    EXPECT_FALSE(game.world->log.Contains(first_token));
    // Ended before the folder is read, so the search covers the files as the finished run left
    // them.
    game.End();
    EXPECT_EQ(Everything(game.folder.path()).find(first_token), std::string::npos);

    // No connect call follows this start. The login and picture seen below can therefore only come
    // from what the first run stored, and "ask" would otherwise have needed a click on the card.
    Start("ask");
    EXPECT_TRUE(Fb().FBLoginedIn());
    EXPECT_TRUE(Fb().access_token.empty()) << "a remembered login has no token of the earlier session";
    EXPECT_EQ(Fb().profile_ico, "ui/avatar_macaron");
    EXPECT_EQ(LobbyPicture(), "ui/avatar_macaron");
    EXPECT_FALSE(ConnectShown());
    EXPECT_TRUE(AvatarFrameShown());
}

TEST_F(SocialLogin, ThePinShowsThePictureAndLogoutPutsTheGamesOwnBack) {
    Start("ask");
    game.manager().ConnectFasebook();
    Click("window/avatars/1");
    Click("window/login");
    ASSERT_TRUE(Fb().FBLoginedIn());

    // The map is opened after the login, so the pin has to fetch a picture already held rather
    // than wait for a change.
    OpenMap();
    EXPECT_EQ(PinPicture(), "ui/avatar_cupcake") << "a map made while a picture is held shows it";

    // Logout happens with the map open, so the existing pin and the loading screen's picture must
    // both change without being made again.
    Fb().DisconnectFB();
    game.world->RunFrames(2);
    EXPECT_FALSE(Fb().FBLoginedIn());
    EXPECT_TRUE(Fb().access_token.empty());
    EXPECT_EQ(PinPicture(), "") << "the pin shows its own teacup again";
    EXPECT_EQ(LobbyPicture(), "ui/profile_default");
    EXPECT_FALSE(game.store().Has(local_social_network::kAccountKey));

    // The next map of the run, and a login as someone else afterwards.
    OpenMap();
    EXPECT_EQ(PinPicture(), "");
    Fb().LoginToFB();
    Click("window/avatars/3");
    Click("window/login");
    game.world->RunFrames(2);
    // The opposite order to the first half: this map was made with nobody logged in, and its pin
    // must take up the new picture while it is open.
    EXPECT_EQ(PinPicture(), "ui/avatar_petit_four");
}

TEST(SocialMode, TheCommandLineWinsOverTheSceneAndABadValueFallsBackToAsking) {
    HeadlessWorld world;
    // No settings are provided yet, so the scene's value, passed as the second argument, decides.
    EXPECT_EQ(ChosenSocialMode(world.engine, "cancel"), SocialMode::cancel);
    EXPECT_EQ(ChosenSocialMode(world.engine, "nonsense"), SocialMode::ask);
    Settings run;
    run.options["social"] = "fail";
    world.engine.Provide(&run);
    EXPECT_EQ(ChosenSocialMode(world.engine, "cancel"), SocialMode::fail);
    // Changed in place without providing the settings again: the engine was given a pointer, so
    // the next call sees the new value.
    run.options["social"] = "maybe";
    // A bad command-line value does not hand the choice back to the scene: the result is ask, not
    // the scene's login.
    EXPECT_EQ(ChosenSocialMode(world.engine, "login"), SocialMode::ask);
    EXPECT_TRUE(world.log.Contains("--social takes ask, login, cancel, fail or down"));
}

} // namespace
} // namespace teatime::testing
