#include <gtest/gtest.h>

#include "localisation/localizator.h"
#include "platform/anim/animation.h"
#include "platform/files/resource_loader.h"
#include "platform/render/ui_text.h"
#include "progress_world.h"

namespace teatime::testing {
namespace {

// The shipped lobby, headless: every object and clip it names exists, the intro ends with the
// buttons shown in the device's language, and play leads to the first level.
class ShippedLobby : public ::testing::Test {
  protected:
    void Start() {
        game.before_load = [this](Engine& engine) { engine.Provide(&resources); };
        game.lobby_file = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "lobby.json";
        game.Run();
    }
    SceneObject* Find(const std::string& path) { return game.world->engine.Find(path, true); }

    files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
    ProgressGame game;
};

TEST_F(ShippedLobby, TheIntroEndsWithThePlayButtonInTheChosenLanguage) {
    Start();
    loading_manager* lm = &game.manager();
    ASSERT_TRUE(lm->buttons_root);
    ASSERT_TRUE(lm->play_button);
    ASSERT_TRUE(lm->facebook_button);
    ASSERT_TRUE(lm->avatar_root);
    ASSERT_TRUE(lm->avatar_ico);
    ASSERT_TRUE(lm->anim);
    for (const char* clip : {"intro", "loading_open", "loading_close"}) {
        EXPECT_TRUE(lm->anim->HasClip(clip)) << clip;
    }
    EXPECT_FALSE(lm->buttons_root->ActiveSelf());
    game.world->RunSeconds(2.0);
    EXPECT_TRUE(lm->buttons_root->ActiveSelf());
    const auto* label = Find("loading/buttons/play/label")->GetComponent<UiText>();
    EXPECT_EQ(label->text, "Play");
    EXPECT_FALSE(lm->facebook_button->ActiveSelf()); // until a social login says it can connect
}

TEST_F(ShippedLobby, PlayOnTheFirstRunOpensLevelZeroAndTheCurtainClearsTheLobby) {
    Start();
    game.world->RunSeconds(2.0);
    game.world->ClickUi(*Find("loading/buttons/play"));
    game.world->RunSeconds(2.2);
    EXPECT_EQ(game.world->engine.SceneName(), "game");
    EXPECT_EQ(game.store().Get("LevelForLoad", -1), 0);
    game.world->RunSeconds(1.0);
    EXPECT_FALSE(Find("loading/curtain")->ActiveSelf());
    EXPECT_FALSE(Find("loading/title")->ActiveSelf());
    EXPECT_FALSE(Find("loading/buttons")->ActiveSelf());
}

} // namespace
} // namespace teatime::testing
