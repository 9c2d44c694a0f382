#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "level_screen/gui_manager.h"
#include "level_screen/level_layout.h"
#include "localisation/localizator.h"
#include "platform/anim/animation.h"
#include "platform/files/resource_loader.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/draw_list.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "progress_world.h"
#include "shop/shop.h"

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
    // The social network has started and nobody is logged in: the loading screen offers to connect.
    EXPECT_TRUE(lm->facebook_button->ActiveSelf());
    EXPECT_FALSE(lm->avatar_root->ActiveSelf());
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

// Play brings the curtain down over the whole window, however wide or tall: its drapes, side by side,
// leave no band of the lobby showing.
TEST_F(ShippedLobby, TheCurtainCoversAWindowOfAnyShape) {
    for (const ScreenSize screen : {ScreenSize{1280, 720}, ScreenSize{2560, 1080}, ScreenSize{432, 960},
                                    ScreenSize{360, 900}, ScreenSize{1080, 1920}}) {
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        Start();
        game.world->backend.SetScreenSize(screen);
        game.world->RunSeconds(2.0);
        game.world->ClickUi(*Find("loading/buttons/play"));
        game.world->RunSeconds(0.6);
        ASSERT_TRUE(Find("loading/curtain")->ActiveInHierarchy()) << what;
        std::vector<Rect> drapes;
        const SceneObject* drape = Find("loading/curtain/drape");
        ASSERT_NE(drape, nullptr);
        for (size_t i = 0; i < drape->ChildCount(); ++i) {
            const SceneObject* part = drape->Child(i);
            const UiImage* image = part->GetComponent<UiImage>();
            if (image != nullptr && image->sprite == "ui/curtain") {
                drapes.push_back(OnScreen(*part));
            }
        }
        ASSERT_FALSE(drapes.empty()) << what;
        std::sort(drapes.begin(), drapes.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
        EXPECT_LE(drapes.front().x, 0.5f) << what;
        EXPECT_GE(drapes.back().x + drapes.back().w, static_cast<float>(screen.width) - 0.5f) << what;
        for (size_t i = 0; i < drapes.size(); ++i) {
            EXPECT_LE(drapes[i].y, 0.5f) << what;
            EXPECT_GE(drapes[i].y + drapes[i].h, static_cast<float>(screen.height) - 0.5f) << what;
            if (i > 0) {
                EXPECT_LE(drapes[i].x, drapes[i - 1].x + drapes[i - 1].w + 0.5f) << what << ": a gap between drapes";
            }
        }
    }
}

// The curtain is a canvas of its own inside the loading screen's, drawn at its own order: it comes down over
// the shop's coin panel, which stands over the map and the level screen (it drew under it before).
TEST_F(ShippedLobby, TheCurtainComesDownOverTheShopsCoinPanel) {
    Start();
    game.world->RunSeconds(2.0);
    game.world->engine.FindObjectOfType<shop>(true)->ShowMoney();
    game.world->ClickUi(*Find("loading/buttons/play"));
    game.world->RunSeconds(0.6);
    ASSERT_TRUE(Find("loading/curtain")->ActiveInHierarchy());
    ASSERT_TRUE(Find("shop/money_panel/panel")->ActiveInHierarchy());
    std::vector<std::string> panel_sprites;
    std::vector<const SceneObject*> todo{Find("shop/money_panel")};
    while (!todo.empty()) {
        const SceneObject* o = todo.back();
        todo.pop_back();
        if (const auto* image = o->GetComponent<UiImage>(); image != nullptr && !image->sprite.empty()) {
            panel_sprites.push_back(image->sprite);
        }
        for (size_t i = 0; i < o->ChildCount(); ++i) {
            todo.push_back(o->Child(i));
        }
    }
    ASSERT_FALSE(panel_sprites.empty());
    const std::vector<DrawItem>& items = game.world->engine.LastDrawList().items;
    const auto first_drape = std::find_if(items.begin(), items.end(),
                                          [](const DrawItem& item) { return item.sprite == "ui/curtain"; });
    ASSERT_NE(first_drape, items.end());
    const auto last_panel = std::find_if(items.rbegin(), items.rend(), [&](const DrawItem& item) {
        return std::find(panel_sprites.begin(), panel_sprites.end(), item.sprite) != panel_sprites.end();
    });
    ASSERT_NE(last_panel, items.rend());
    EXPECT_LT(last_panel.base() - 1, first_drape);
}

// The used cells of the level's board as the camera draws them, in window pixels.
Rect DrawnBoard(const Engine& engine) {
    const Camera* camera = engine.MainCamera();
    if (camera == nullptr) {
        ADD_FAILURE() << "no camera";
        return {};
    }
    const Rect& cells = camera->mask;
    const Vec2 top_left = camera->WorldToScreen({cells.x, cells.y + cells.h});
    const Vec2 bottom_right = camera->WorldToScreen({cells.x + cells.w, cells.y});
    return {top_left.x, top_left.y, bottom_right.x - top_left.x, bottom_right.y - top_left.y};
}

// The window rectangle of a picture in the world, as the main camera draws it.
Rect DrawnSprite(const Engine& engine, const SceneObject& object) {
    const SpriteRenderer* sprite = object.GetComponent<SpriteRenderer>();
    const Camera* camera = engine.MainCamera();
    if (sprite == nullptr || camera == nullptr) {
        ADD_FAILURE() << object.Path() << ": no picture or no camera";
        return {};
    }
    const Vec2 centre = object.GetTransform().WorldPosition();
    const Vec2 scale = object.GetTransform().WorldScale();
    const Vec2 half{sprite->size.x * scale.x * 0.5f, sprite->size.y * scale.y * 0.5f};
    const Vec2 a = camera->WorldToScreen({centre.x - half.x, centre.y + half.y});
    const Vec2 b = camera->WorldToScreen({centre.x + half.x, centre.y - half.y});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

std::string Show(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
           std::to_string(r.h) + ")";
}

// In a window of any shape the loading screen shows its whole picture: its width in a narrower window,
// with the wall above and the tablecloth below filling the rest, its height in a wider one, with the
// wall and cloth going on at the sides; the pictures leave no part of the window bare. Neither the title,
// the host, the buttons, the avatar's frame nor the damaged-file notice covers the bunting or the
// teapot, the teacup and the cake stand standing on the table, and each lies inside the window.
TEST_F(ShippedLobby, ThePictureFitsTheWindowAndTheInterfaceLeavesItsPropsClear) {
    const ScreenSize windows[] = {{540, 960},  {432, 960},  {360, 900},  {1080, 2400},
                                  {1080, 1920}, {1280, 720}, {1920, 1080}, {960, 960}};
    for (const ScreenSize screen : windows) {
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        Start();
        game.world->backend.SetScreenSize(screen);
        game.world->RunSeconds(2.0);
        const Engine& engine = game.world->engine;
        const float w = static_cast<float>(screen.width);
        const float h = static_cast<float>(screen.height);
        const Rect picture = DrawnSprite(engine, *Find("background"));
        EXPECT_TRUE(picture.x >= -0.5f && picture.x + picture.w <= w + 0.5f && picture.y >= -0.5f &&
                    picture.y + picture.h <= h + 0.5f)
            << what << ": the picture " << Show(picture) << " is cut";
        EXPECT_TRUE(std::abs(picture.w - w) < 0.5f || std::abs(picture.h - h) < 0.5f)
            << what << ": the picture " << Show(picture) << " neither fits the width nor the height";

        // Every pixel of the window lies under one of the backdrop's pictures: the window's corners and
        // edge middles, and each band's meeting with the picture, are covered.
        std::vector<Rect> backdrop{picture};
        for (const char* part : {"wall", "cloth", "left", "right", "far_left", "far_right"}) {
            backdrop.push_back(DrawnSprite(engine, *Find(std::string("background/") + part)));
        }
        const auto covered = [&](Vec2 p) {
            return std::any_of(backdrop.begin(), backdrop.end(), [&](const Rect& r) {
                return p.x >= r.x - 0.5f && p.x <= r.x + r.w + 0.5f && p.y >= r.y - 0.5f && p.y <= r.y + r.h + 0.5f;
            });
        };
        for (const float fx : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            for (const float fy : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
                EXPECT_TRUE(covered({fx * w, fy * h})) << what << ": bare at " << fx << ", " << fy;
            }
        }

        std::vector<std::pair<std::string, Rect>> props;
        for (const char* prop : {"bunting", "teapot", "teacup", "cake_stand"}) {
            props.emplace_back(prop, DrawnSprite(engine, *Find(std::string("background/") + prop)));
        }
        for (const char* part : {"loading/title", "loading/host", "loading/buttons/play", "loading/buttons/connect",
                                 "loading/buttons/logo", "notice/panel"}) {
            const Rect ui = OnScreen(*Find(part));
            EXPECT_TRUE(ui.x >= -0.5f && ui.x + ui.w <= w + 0.5f && ui.y >= -0.5f && ui.y + ui.h <= h + 0.5f)
                << what << ": " << part << " " << Show(ui) << " leaves the window";
            for (const auto& [prop, drawn] : props) {
                EXPECT_FALSE(Overlap(ui, drawn)) << what << ": " << part << " " << Show(ui) << " covers the " << prop
                                                 << " " << Show(drawn);
            }
        }
    }
}

// A damaged stored file set aside is told on the loading screen, in the player's language, once: the
// next start finds the files whole and shows nothing; the notice stays behind when the lobby is left.
TEST(ShippedLobbyNotice, ADamagedSaveSetAsideIsToldOnTheLoadingScreenOnce) {
    struct Case {
        const char* name;
        bool backup;
        const char* shown;
        const char* hidden;
    };
    for (const Case& c :
         {Case{"backup used", true, "restored", "lost"}, Case{"nothing left", false, "lost", "restored"}}) {
        SCOPED_TRACE(c.name);
        files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
        ProgressGame game;
        game.before_load = [&resources](Engine& engine) { engine.Provide(&resources); };
        game.lobby_file = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "lobby.json";
        const auto find = [&game](const std::string& path) { return game.world->engine.Find(path, true); };

        Map progress;
        progress.datas = {MapData{0, 3, 900, false}, MapData{1, 0, 0, false}};
        ASSERT_TRUE(SaveMapProgress(game.folder / "save.sav", progress, nullptr));
        if (c.backup) {
            std::filesystem::copy_file(game.folder / "save.sav", game.folder / "save.sav.bak");
        }
        WriteText(game.folder / "save.sav", "damaged");
        game.Run();
        game.world->RunFrames(1);
        EXPECT_EQ(game.manager().GetMapData() == progress, c.backup);
        SceneObject* notice = find("notice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->ActiveInHierarchy());
        SceneObject* shown = find(std::string("notice/panel/") + c.shown);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->ActiveSelf());
        EXPECT_FALSE(find(std::string("notice/panel/") + c.hidden)->ActiveSelf());
        const std::string text = shown->GetComponent<UiText>()->text;
        EXPECT_TRUE(text.starts_with("A damaged save was set aside")) << text;

        game.world->RunSeconds(2.0);
        game.world->ClickUi(*find("loading/buttons/play"));
        game.world->RunSeconds(2.2);
        EXPECT_FALSE(notice->ActiveInHierarchy()) << "the notice belongs to the lobby";

        game.Run();
        game.world->RunFrames(1);
        EXPECT_FALSE(find("notice")->ActiveSelf()) << "the next start has nothing to tell";
    }
}

// A start straight onto the map or a level (teatime --scene map|game) skips the loading screen: the
// notice is shown over the first scene all the same, and goes after a few seconds instead of staying
// over the board. On the loading screen it stays until play is pressed.
TEST(ShippedLobbyNotice, ADamagedSaveIsToldOverTheFirstSceneWhenTheLobbyIsSkipped) {
    constexpr double kShown = loading_manager::kNoticeSecondsWithoutLobby;
    for (const char* scene : {"lobby", "map", "game"}) {
        SCOPED_TRACE(scene);
        files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
        ProgressGame game;
        game.before_load = [&resources](Engine& engine) { engine.Provide(&resources); };
        game.lobby_file = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "lobby.json";
        WriteText(game.folder / "prefs.txt", "damaged");
        game.Run();
        if (std::string_view(scene) != "lobby") {
            // As the game starts on another scene: the lobby's long-lived objects first, then that scene,
            // before any frame.
            game.world->LoadScene(scene);
        }
        ASSERT_EQ(game.world->engine.SceneName(), scene);
        game.world->RunFrames(1);
        SceneObject* notice = game.world->engine.Find("notice", true);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->ActiveInHierarchy());
        EXPECT_TRUE(game.world->engine.Find("notice/panel/lost", true)->ActiveSelf());
        game.world->RunSeconds(kShown - 1.0);
        EXPECT_TRUE(notice->ActiveInHierarchy()) << "shown long enough to be read";
        game.world->RunSeconds(2.0);
        EXPECT_EQ(notice->ActiveInHierarchy(), std::string_view(scene) == "lobby");
    }
}

// Over a level the game started on, the notice covers neither the goal panel nor the booster bar nor a
// cell of the board, and the level's windows draw over it; when it goes, the board takes its full room.
TEST(ShippedLobbyNotice, OverALevelTheNoticeClearsThePanelTheBarAndTheBoardAndLiesUnderTheWindows) {
    for (const ScreenSize screen : {ScreenSize{1280, 720}, ScreenSize{540, 960}, ScreenSize{432, 960},
                                    ScreenSize{360, 900}, ScreenSize{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
        ProgressGame game;
        game.screen = screen;
        game.before_load = [&resources](Engine& engine) { engine.Provide(&resources); };
        game.lobby_file = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "lobby.json";
        WriteText(game.folder / "prefs.txt", "damaged");
        game.Run();
        Engine& engine = game.world->engine;
        engine.Get<PrefsStore>()->Set("LevelForLoad", 2);
        game.world->LoadSceneFile("game", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "game.json");
        game.world->RunFrames(2);
        const gui_manager* gui = engine.FindObjectOfType<gui_manager>(true);
        ASSERT_NE(gui, nullptr);
        const LevelLayout& layout = gui->Layout();
        SceneObject* panel = engine.Find("notice/panel", true);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->ActiveInHierarchy());
        const Rect shown = OnScreen(*panel);
        EXPECT_FALSE(Overlap(shown, layout.goal_panel));
        EXPECT_FALSE(Overlap(shown, layout.booster_bar));
        EXPECT_GE(shown.x, 0.0f);
        EXPECT_LE(shown.x + shown.w, static_cast<float>(screen.width));
        EXPECT_FALSE(Overlap(shown, layout.board));

        // The board has come in: its cells as drawn lie clear of the notice, still up.
        game.world->RunSeconds(2.0);
        ASSERT_TRUE(panel->ActiveInHierarchy());
        EXPECT_FALSE(Overlap(OnScreen(*panel), DrawnBoard(engine)));
        // The pause window opened over it once the level has begun is drawn after it, over it.
        engine.FindObjectOfType<gui_manager>(true)->Pause(true);
        game.world->RunSeconds(1.0);
        const std::string notice_text = engine.Find("notice/panel/lost", true)->GetComponent<UiText>()->text;
        const std::string pause_text = engine.Find("gui/game/pause/window/title", true)->GetComponent<UiText>()->text;
        const std::vector<DrawItem>& items = engine.LastDrawList().items;
        const auto at = [&](const std::string& text) {
            return std::find_if(items.begin(), items.end(), [&](const DrawItem& i) { return i.text == text; });
        };
        ASSERT_NE(at(notice_text), items.end());
        ASSERT_NE(at(pause_text), items.end());
        EXPECT_LT(at(notice_text), at(pause_text));

        // Gone after its seconds: the board is laid out in the room it has without the notice.
        engine.FindObjectOfType<gui_manager>(true)->Pause(false);
        game.world->RunSeconds(loading_manager::kNoticeSecondsWithoutLobby);
        ASSERT_FALSE(panel->ActiveInHierarchy());
        const Rect full = LayOutLevel(screen, BoardShape::Of(gui->PlayedLevel().field)).board;
        const Rect drawn = DrawnBoard(engine);
        EXPECT_NEAR(drawn.y, full.y, 0.5f);
        EXPECT_NEAR(drawn.h, full.h, 0.5f);
    }
}

} // namespace
} // namespace teatime::testing
