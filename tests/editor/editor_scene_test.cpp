// The "editor" scene driven as a designer drives it, headless: fields typed, cells painted with the keys
// under the pointer, undo, random fill, the bot's figures, save, and a play-test in the game scene.

#include "board/game_logic.h"
#include "board/grid_element.h"
#include "board/level_file.h"
#include "editor/editor.h"
#include "editor/editor_session.h"
#include "game/register.h"
#include "level_screen/gui_manager.h"
#include "platform/engine.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_text.h"
#include "platform/scene/scene_object.h"
#include "sim/move_policy.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace teatime {
namespace {

namespace fs = std::filesystem;

// Wins every game in as many moves as the level has colours.
class InstantBot final : public level_bot {
  public:
    BotPlayout Play(const LevelSave& level, uint64_t) const override {
        return BotPlayout{true, level.max_types, 3, 9000};
    }
};

class EditorScene : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameComponents(world.engine);
        std::string error;
        auto folder = CollectionFolder::Open(temp.path(), temp / "backups", &error);
        ASSERT_TRUE(folder) << error;
        session.emplace(std::move(folder), &bot);
        world.engine.Provide(&*session);
        world.engine.Provide(&random);
        world.LoadScene("editor");
        world.RunFrames(2);
    }

    SceneObject& Ui(const std::string& path) {
        SceneObject* o = world.engine.Find("canvas/ui/" + path, true);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string Text(const std::string& path) {
        const UiText* text = Ui(path).GetComponent<UiText>();
        return text != nullptr ? text->text : "";
    }
    void Press(Key key) {
        world.backend.KeyDown(key);
        world.RunFrames(1);
        world.backend.KeyUp(key);
        world.RunFrames(1);
    }
    // Clicks a field, clears it and types `text`, then Enter.
    void Type(const std::string& path, const std::string& text) {
        world.ClickUi(Ui(path));
        for (int i = 0; i < 8; ++i) {
            Press(Key::backspace);
        }
        world.backend.TypeText(text);
        world.RunFrames(1);
        Press(Key::enter);
    }
    // Opens level 31, made at the size typed: the Level panel's fields and Open, as a designer does.
    void OpenNewLevel(const std::string& width, const std::string& height) {
        Type("level/size_x", width);
        Type("level/size_y", height);
        Type("level/level", "31");
        world.ClickUi(Ui("level/open"));
    }
    Vec2 CellOnScreen(int32_t x, int32_t y) {
        return world.engine.MainCamera()->WorldToScreen({5.0f * static_cast<float>(x), 5.0f * static_cast<float>(y)});
    }
    void PointAt(int32_t x, int32_t y) {
        world.backend.MouseMove(CellOnScreen(x, y));
        world.RunFrames(1);
    }
    const LevelSave& Level() { return *session->Model().Current(); }
    grid_element* View(int32_t x, int32_t y) {
        for (grid_element* view : world.engine.FindObjectsOfType<grid_element>()) {
            if (view->x == x && view->y == y) {
                return view;
            }
        }
        return nullptr;
    }

    testing::TempFolder temp;
    testing::HeadlessWorld world{ScreenSize{1280, 720}};
    InstantBot bot;
    Random random{3};
    std::optional<editor_session> session;
};

TEST_F(EditorScene, ALevelMadePaintedUndoneFilledMeasuredAndSaved) {
    OpenNewLevel("7", "6");
    ASSERT_NE(session->Model().Current(), nullptr);
    EXPECT_EQ(Level().level_name, 31);
    EXPECT_EQ(Level().field.width, 7);
    EXPECT_EQ(Level().field.height, 6);
    EXPECT_EQ(world.engine.FindObjectsOfType<grid_element>().size(), 42u);
    EXPECT_EQ(Text("level/all"), "All Levels 1");

    PointAt(2, 3);
    Press(Key::num1);
    EXPECT_EQ(Level().field.at(2, 3), CellType::ice);
    EXPECT_TRUE(View(2, 3)->Ico()->ActiveSelf()) << "the ice shows on the cell view";
    PointAt(4, 4);
    Press(Key::num6);
    EXPECT_EQ(Level().elements.at(4, 4), element_code::carton_box);
    SceneObject* add = View(4, 4)->Object().FindChild("add_ico", true);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->ActiveSelf());
    EXPECT_EQ(add->GetComponent<SpriteRenderer>()->sprite, "custom/carton_box");
    PointAt(0, 0);
    Press(Key::num0);
    EXPECT_EQ(Level().field.at(0, 0), CellType::hole);
    world.backend.MouseDown(CellOnScreen(0, 0), MouseButton::middle);
    world.RunFrames(1);
    world.backend.MouseUp(CellOnScreen(0, 0), MouseButton::middle);
    world.RunFrames(1);
    EXPECT_EQ(Level().elements.at(0, 0), 0) << "a hole takes no colour";
    EXPECT_FALSE(View(0, 0)->Picture()->IsEnabled()) << "a hole draws no cell";

    world.backend.KeyDown(Key::left_ctrl);
    Press(Key::z);
    world.backend.KeyUp(Key::left_ctrl);
    world.RunFrames(1);
    EXPECT_EQ(Level().field.at(0, 0), CellType::open) << "Ctrl+Z took the hole back";
    EXPECT_TRUE(View(0, 0)->Picture()->IsEnabled());
    EXPECT_EQ(Level().elements.at(4, 4), element_code::carton_box) << "one step only";

    world.ClickUi(Ui("actions/fill"));
    EXPECT_GE(Level().elements.at(0, 0), 1);
    EXPECT_EQ(Level().goal_ices, 1);
    EXPECT_EQ(Text("problems/text"), "Level 31 can be played.") << "ice is the goal";
    ASSERT_TRUE(world.RunUntil([&] { return Text("difficulty/win_rate").starts_with("Win rate 100%"); }, 300))
        << Text("difficulty/runs");
    EXPECT_NE(Text("difficulty/moves").find("6"), std::string::npos) << "six colours, six moves: "
                                                                       << Text("difficulty/moves");

    Type("goals/red", "25");
    EXPECT_EQ(Level().goal_red, 25);
    world.ClickUi(Ui("actions/save"));
    const auto stored = ReadLevelsFile(temp / "Levels.bytes");
    ASSERT_TRUE(stored) << Text("actions/status");
    EXPECT_EQ(*stored, session->Model().Levels());
    EXPECT_TRUE(fs::exists(temp / "levels" / "collection.json"));
    EXPECT_EQ(Text("actions/status"), "Saved 1 level");
}

TEST_F(EditorScene, Key8PutsAColourBombOnTheCellAndTheCellShowsIt) {
    Type("level/level", "31");
    world.ClickUi(Ui("level/open"));
    ASSERT_NE(session->Model().Current(), nullptr);
    PointAt(3, 2);
    Press(Key::num8);
    EXPECT_EQ(Level().field.at(3, 2), CellType::open);
    EXPECT_EQ(Level().elements.at(3, 2), element_code::colour_bomb);
    SceneObject* add = View(3, 2)->Object().FindChild("add_ico", true);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->ActiveSelf());
    EXPECT_EQ(add->GetComponent<SpriteRenderer>()->sprite, "bonuses/colour_bomb");
}

// A tall window gives the grid the height between the upper panels and one row of the lower ones, whose tabs
// turn each place between its two panels; a wide window shows all six beside the grid. The board lies clear
// of every panel and tab shown, in the window, and in a tall window it takes most of the width (with two
// rows of lower panels a 9 x 9 board had under half of it).
TEST_F(EditorScene, TheGridTakesTheRoomThePanelsLeaveAndTabsTurnTheLowerPanelsOfATallWindow) {
    OpenNewLevel("9", "9");
    ASSERT_NE(session->Model().Current(), nullptr);
    const char* panels[] = {"level", "goals", "actions", "difficulty", "problems", "keys"};
    const char* tabs[] = {"tab_actions", "tab_difficulty", "tab_problems", "tab_keys"};
    const auto shown = [&](const char* path) { return Ui(path).ActiveInHierarchy(); };
    const auto check_board = [&](ScreenSize screen, float min_share) {
        const Vec2 first = CellOnScreen(0, 0);
        const Vec2 last = CellOnScreen(8, 8);
        const float pitch = CellOnScreen(1, 0).x - first.x;
        const Rect board{std::min(first.x, last.x) - pitch / 2, std::min(first.y, last.y) - pitch / 2,
                         std::fabs(last.x - first.x) + pitch, std::fabs(last.y - first.y) + pitch};
        EXPECT_GE(board.x, 0.0f);
        EXPECT_GE(board.y, 0.0f);
        EXPECT_LE(board.x + board.w, static_cast<float>(screen.width));
        EXPECT_LE(board.y + board.h, static_cast<float>(screen.height));
        EXPECT_GE(board.w, min_share * static_cast<float>(std::min(screen.width, screen.height)));
        for (const char* part : panels) {
            if (shown(part)) {
                EXPECT_FALSE(testing::Overlap(board, testing::OnScreen(Ui(part)))) << part;
            }
        }
        for (const char* part : tabs) {
            if (shown(part)) {
                EXPECT_FALSE(testing::Overlap(board, testing::OnScreen(Ui(part)))) << part;
            }
        }
    };

    const ScreenSize tall{540, 960};
    world.backend.SetScreenSize(tall);
    world.RunFrames(2);
    check_board(tall, 0.65f);
    EXPECT_TRUE(shown("level") && shown("goals") && shown("actions") && shown("problems"));
    EXPECT_FALSE(shown("difficulty") || shown("keys"));
    for (const char* tab : tabs) {
        EXPECT_TRUE(shown(tab)) << tab;
    }
    world.ClickUi(Ui("tab_difficulty"));
    EXPECT_TRUE(shown("difficulty") && shown("problems"));
    EXPECT_FALSE(shown("actions"));
    EXPECT_TRUE(Ui("tab_difficulty").FindChild("lit", true)->ActiveSelf());
    EXPECT_FALSE(Ui("tab_actions").FindChild("lit", true)->ActiveSelf());
    world.ClickUi(Ui("tab_keys"));
    EXPECT_TRUE(shown("difficulty") && shown("keys"));
    EXPECT_FALSE(shown("actions") || shown("problems"));
    check_board(tall, 0.65f);
    world.ClickUi(Ui("tab_actions"));
    EXPECT_TRUE(shown("actions") && shown("keys"));
    EXPECT_FALSE(shown("difficulty"));

    for (const ScreenSize wide : {ScreenSize{1280, 720}, ScreenSize{1920, 1080}}) {
        world.backend.SetScreenSize(wide);
        world.RunFrames(2);
        for (const char* part : panels) {
            EXPECT_TRUE(shown(part)) << part;
        }
        for (const char* tab : tabs) {
            EXPECT_FALSE(shown(tab)) << tab;
        }
        check_board(wide, 0.8f);
    }
}

TEST_F(EditorScene, TheLevelPanelsButtonsChangeTheCollectionsOrder) {
    Type("level/level", "1");
    world.ClickUi(Ui("level/open"));
    Type("level/size_x", "5");
    Type("level/level", "2");
    world.ClickUi(Ui("level/open"));
    ASSERT_EQ(session->Model().Levels().levels.size(), 2u);

    world.ClickUi(Ui("level/earlier"));
    EXPECT_EQ(session->Model().Levels().levels[0].field.width, 5);
    EXPECT_EQ(session->Model().CurrentName(), std::optional<int32_t>(1));
    EXPECT_EQ(Text("actions/status"), "Level 2 is now level 1");
    world.ClickUi(Ui("level/earlier"));
    EXPECT_EQ(Text("actions/status"), "Level 1 is already the first");

    world.ClickUi(Ui("level/later"));
    world.ClickUi(Ui("level/insert"));
    EXPECT_EQ(Text("level/all"), "All Levels 3");
    EXPECT_EQ(session->Model().CurrentName(), std::optional<int32_t>(2));
    EXPECT_EQ(session->Model().Levels().levels[2].field.width, 5) << "the level moved on past the new one";

    world.ClickUi(Ui("level/remove"));
    EXPECT_EQ(Text("level/all"), "All Levels 2");
    EXPECT_EQ(Text("actions/status"), "Level 2 removed (Undo brings it back)");
    EXPECT_EQ(session->Model().CurrentName(), std::optional<int32_t>(2));
    EXPECT_EQ(Level().field.width, 5);
}

TEST_F(EditorScene, ALevelTheCheckRefusesIsSavedOnlyWhenTheDesignerSaysSo) {
    Type("level/level", "2");
    world.ClickUi(Ui("level/open"));
    EXPECT_NE(Text("problems/text").find("no goal"), std::string::npos) << Text("problems/text");
    world.ClickUi(Ui("actions/save"));
    EXPECT_TRUE(Ui("confirm").ActiveSelf());
    EXPECT_NE(Text("confirm/text").find("Level 2: no goal"), std::string::npos) << Text("confirm/text");
    EXPECT_EQ(world.engine.FindObjectOfType<editor>()->State(), "wait");
    // The grid takes no keys while the question is open.
    PointAt(1, 1);
    Press(Key::num2);
    EXPECT_EQ(Level().field.at(1, 1), CellType::open);
    world.ClickUi(Ui("confirm/cancel"));
    EXPECT_FALSE(fs::exists(temp / "Levels.bytes"));
    world.ClickUi(Ui("actions/save"));
    world.ClickUi(Ui("confirm/save_anyway"));
    EXPECT_FALSE(Ui("confirm").ActiveSelf());
    EXPECT_TRUE(fs::exists(temp / "Levels.bytes"));
    EXPECT_EQ(world.engine.FindObjectOfType<editor>()->State(), "input");
}

TEST_F(EditorScene, APlayTestPlaysTheLevelInTheGameSceneAndComesBackToTheEditor) {
    Type("level/size_x", "5");
    Type("level/size_y", "8");
    Type("level/level", "4");
    world.ClickUi(Ui("level/open"));
    Type("goals/score", "900");
    PointAt(1, 1);
    Press(Key::num1);
    Press(Key::f5);
    world.RunFrames(2);
    ASSERT_EQ(world.engine.SceneName(), "game");
    const game_logic* board = world.engine.FindObjectOfType<game_logic>();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return board->HasLevel(); }, 60));
    EXPECT_EQ(board->Width(), 5);
    EXPECT_EQ(board->Height(), 8);
    EXPECT_EQ(board->Cells().at(1, 1).type, CellType::ice) << "the level as edited";
    // The bot's move on the play-test's board, pressed and dragged as a player does: it makes a line and
    // spends a step.
    const gui_manager* gui = world.engine.FindObjectOfType<gui_manager>(true);
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return gui->AtRest(); }, 300));
    const int32_t steps = gui->GetSteps();
    sim::move_policy bot;
    Random bot_random(1);
    const std::optional<sim::Move> move = bot.Choose(sim::Policy::greedy, board->Cells(), {}, bot_random);
    ASSERT_TRUE(move) << "the board deals a move";
    const Camera* camera = world.engine.MainCamera();
    const Vec2 from = camera->WorldToScreen(board->CellPosition(move->from.x, move->from.y));
    const Vec2 to = camera->WorldToScreen(board->CellPosition(move->to.x, move->to.y));
    world.backend.MouseDown(from);
    world.RunFrames(1);
    world.backend.MouseMove(to);
    world.RunFrames(1);
    world.backend.MouseUp(to);
    ASSERT_TRUE(world.RunUntil([&] { return gui->GetSteps() == steps - 1; }, 120)) << "the move was made";
    world.RunFrames(30);
    Press(Key::escape);
    world.RunFrames(2);
    ASSERT_EQ(world.engine.SceneName(), "editor");
    EXPECT_EQ(world.engine.Get<LevelToPlay>(), nullptr) << "the game scene reads the collection again";
    EXPECT_EQ(Level().level_name, 4);
    EXPECT_EQ(Level().goal_score, 900);
    EXPECT_EQ(Text("actions/status"), "Back from the play-test (running)");
    EXPECT_EQ(world.engine.FindObjectsOfType<grid_element>().size(), 40u);
    world.backend.KeyDown(Key::left_ctrl);
    Press(Key::z);
    world.backend.KeyUp(Key::left_ctrl);
    EXPECT_EQ(Level().field.at(1, 1), CellType::open) << "the history survives the play-test";
}

} // namespace
} // namespace teatime
