// Keyboard play, headless, on the shipped lobby, level screen and map, with real key events through the
// input layer: the board's cursor (it shows on the first key, skips holes, hides on the mouse), a pick and
// a direction making the very swap a drag makes, the tutorial's refusal, the hammer armed and aimed from
// the keys, Escape and the pause window, Tab through a window's buttons and Enter pressing them, the
// settings sliders, and the map's cursor opening a level.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_trace.h"
#include "board/game_logic.h"
#include "keyboard/board_cursor.h"
#include "keyboard/cursor_moves.h"
#include "keyboard/focus_ring.h"
#include "keyboard/keyboard_play.h"
#include "keyboard/map_cursor.h"
#include "level_screen/gui_manager.h"
#include "level_screen/level_to_play.h"
#include "map/map_main.h"
#include "map/map_unit.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "progress/loading_manager.h"
#include "progress/progress_world.h"
#include "settings_window/settings_window.h"

namespace teatime::testing {
namespace {

const std::filesystem::path kAssets = TEATIME_ASSETS_DIR;

// The board's events as lines, to compare two games.
struct TraceLines : board_trace {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    static std::string At(GridPos p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    void Swap(GridPos from, GridPos to) override { Add("swap " + At(from) + " " + At(to)); }
    void Group(const LineGroup&) override { Add("group"); }
    void Destroyed(GridPos at, int32_t type, int32_t bonus) override {
        Add("destroyed " + At(at) + " " + std::to_string(type) + " " + std::to_string(bonus));
    }
    void CellChanged(GridPos at, CellType) override { Add("cell " + At(at)); }
    void BonusPlaced(GridPos at, int32_t type, int32_t bonus) override {
        Add("bonus " + At(at) + " " + std::to_string(type) + " " + std::to_string(bonus));
    }
    void Fired(GridPos at, int32_t) override { Add("fired " + At(at)); }
    void Goal(GoalType, int32_t count) override { Add("goal " + std::to_string(count)); }
    void Sound(AudioType) override {}
    void TurnSound(int32_t) override {}
    void Booster(LevelBooster kind, const std::vector<GridPos>& cells, int32_t) override {
        Add("booster " + std::to_string(static_cast<int>(kind)) + " " + (cells.empty() ? "" : At(cells[0])));
    }
};

// A 5 x 5 board without a line: swapping (2,0) with (2,1) above it makes a row of four at the bottom.
// Rows from the top (y = 4) down; 0 is a hole.
LevelSave SwapLevel(const std::vector<std::vector<int32_t>>& rows = {{3, 4, 5, 3, 4},
                                                                     {4, 5, 3, 4, 5},
                                                                     {5, 3, 4, 5, 3},
                                                                     {2, 4, 1, 2, 4},
                                                                     {1, 1, 2, 1, 3}}) {
    LevelSave level;
    const auto h = static_cast<int32_t>(rows.size());
    const auto w = static_cast<int32_t>(rows[0].size());
    level.field = Grid2D<CellType>(w, h, CellType::open);
    level.elements = Grid2D<int32_t>(w, h, 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t v = rows[static_cast<size_t>(h - 1 - y)][static_cast<size_t>(x)];
            if (v == 0) {
                level.field.at(x, y) = CellType::hole;
            } else {
                level.elements.at(x, y) = v;
            }
        }
    }
    level.max_types = 5;
    level.steps = 20;
    level.goal_score = 100000;
    return level;
}

class KeyboardPlay : public ::testing::Test, protected ShippedGame {
  protected:
    // The lobby with its long-lived objects; then `play` on the level screen, until the board waits.
    void StartLevel(LevelToPlay given) {
        play = std::move(given);
        game.Seed({{"FirstSesion", 1}});
        game.before_load = [this](Engine& engine) {
            engine.Provide(&resources);
            engine.Provide(&run);
            engine.Provide(&random);
            engine.Provide<board_trace>(&trace);
        };
        game.lobby_file = kAssets / "scenes" / "lobby.json";
        game.Run();
        game.world->RunFrames(2);
        engine().Provide(&play);
        game.world->LoadSceneFile("game", kAssets / "scenes" / "game.json");
        ASSERT_TRUE(game.world->RunUntil(
            [this] { return Gui().State() == ScreenState::game && Board().State() == TurnState::wait_turn; }, 600));
    }
    void StartLevel(const LevelSave& level) {
        LevelToPlay given;
        given.level = level;
        given.bar_boosters = {3, 3, 3, 3};
        StartLevel(given);
    }

    Engine& engine() { return game.world->engine; }
    gui_manager& Gui() { return *engine().FindObjectOfType<gui_manager>(true); }
    game_logic& Board() { return *engine().FindObjectOfType<game_logic>(true); }
    board_cursor& Cursor() { return *engine().FindObjectOfType<board_cursor>(true); }
    keyboard_play& Keys() { return *engine().FindObjectOfType<keyboard_play>(true); }

    // A key pressed in one frame and let go in the next, as the input layer sees a key.
    void Press(Key key, bool shift = false) {
        if (shift) {
            game.world->backend.KeyDown(Key::left_shift);
        }
        game.world->backend.KeyDown(key);
        engine().Step();
        game.world->backend.KeyUp(key);
        if (shift) {
            game.world->backend.KeyUp(Key::left_shift);
        }
        engine().Step();
    }
    void Presses(std::initializer_list<Key> keys) {
        for (Key k : keys) {
            Press(k);
        }
    }
    Vec2 CellOnScreen(GridPos p) { return game.world->WorldToScreen(Board().CellPosition(p.x, p.y)); }
    SceneObject* Focused() { return Keys().Focus().Focused(); }
    std::string FocusedName() {
        const SceneObject* o = Focused();
        return o != nullptr ? o->Name() : "(none)";
    }
    // The names of the controls Tab goes through, from a fresh start, once round.
    std::vector<std::string> TabOrder() {
        Keys().Focus().Clear();
        std::vector<std::string> names;
        for (size_t i = 0; i < 20; ++i) {
            Press(Key::tab);
            const std::string name = FocusedName();
            if (!names.empty() && name == names.front()) {
                break;
            }
            names.push_back(name);
        }
        return names;
    }
    bool Settled() { return Board().State() == TurnState::wait_turn && !Board().Selected(); }

    Random random{11};
    TraceLines trace;
    LevelToPlay play;
};

TEST(CursorMoves, StepsPassOverHolesAndStopAtTheEdge) {
    // 5 x 3; holes marked #.
    const std::vector<std::string> rows = {".....", // y = 2
                                           ".##.#", // y = 1
                                           "....."};
    const CursorGrid grid{5, 3, [&](GridPos p) { return rows[static_cast<size_t>(2 - p.y)][static_cast<size_t>(p.x)] == '.'; }};
    struct Case {
        GridPos from;
        KeyStep step;
        GridPos to;
    };
    const Case cases[] = {
        {{0, 1}, {1, 0}, {3, 1}},  // over two holes
        {{3, 1}, {1, 0}, {3, 1}},  // only a hole beyond: stays
        {{1, 0}, {0, 1}, {1, 2}},  // up over a hole
        {{0, 0}, {-1, 0}, {0, 0}}, // the edge
        {{2, 2}, {0, -1}, {2, 0}},
        {{4, 2}, {0, -1}, {4, 0}},
    };
    for (const Case& c : cases) {
        const GridPos got = MoveCursor(grid, c.from, c.step);
        EXPECT_EQ(got, c.to) << "from " << c.from.x << "," << c.from.y << " by " << c.step.dx << "," << c.step.dy
                             << ": " << got.x << "," << got.y;
    }
    EXPECT_EQ(CursorStart(grid, nullptr), (GridPos{2, 2})) << "the middle is a hole: the nearest cell above it";
    EXPECT_EQ(CursorStart(grid, [](GridPos p) { return p == GridPos{4, 0}; }), (GridPos{4, 0}));
    const CursorGrid none{2, 2, [](GridPos) { return false; }};
    EXPECT_EQ(CursorStart(none, nullptr), (GridPos{-1, -1}));
}

TEST(FocusOrder, ReadsRowsFromTheTopEachFromTheLeft) {
    // x, y, w, h on the screen (y down).
    const std::vector<Rect> rects = {
        {600, 900, 200, 100}, // second row, right
        {100, 100, 300, 100}, // first row, left
        {100, 910, 200, 80},  // second row, left, a little lower than its neighbour
        {500, 120, 300, 100}, // first row, right
        {300, 1500, 400, 120},
    };
    EXPECT_EQ(ReadingOrder(rects), (std::vector<size_t>{1, 3, 2, 0, 4}));
    EXPECT_TRUE(ReadingOrder({}).empty());
}

TEST_F(KeyboardPlay, TheCursorShowsOnTheFirstKeyMovesOverHolesAndHidesOnTheMouse) {
    StartLevel(SwapLevel({{3, 4, 5, 3, 4}, {4, 5, 3, 4, 5}, {5, 3, 4, 0, 3}, {2, 4, 1, 2, 4}, {1, 1, 2, 1, 3}}));
    EXPECT_FALSE(Cursor().Cell()) << "no cursor before a key is used";
    auto* mark = Cursor().Object().FindChild("mark", true);
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->ActiveInHierarchy());

    Press(Key::right);
    ASSERT_TRUE(Cursor().Cell());
    EXPECT_EQ(*Cursor().Cell(), (GridPos{2, 2})) << "the first key only shows it, on the middle";
    EXPECT_TRUE(mark->ActiveInHierarchy());
    Press(Key::right);
    EXPECT_EQ(*Cursor().Cell(), (GridPos{4, 2})) << "over the hole at 3,2";
    Press(Key::right);
    EXPECT_EQ(*Cursor().Cell(), (GridPos{4, 2})) << "the edge";
    Presses({Key::down, Key::down, Key::left});
    EXPECT_EQ(*Cursor().Cell(), (GridPos{3, 0}));
    EXPECT_EQ(mark->GetTransform().WorldPosition(), Board().CellPosition(3, 0));
    EXPECT_FALSE(Board().Selected()) << "moving picks nothing";

    game.world->backend.MouseMove(CellOnScreen({0, 4}));
    engine().Step();
    EXPECT_FALSE(Cursor().Cell());
    EXPECT_FALSE(mark->ActiveInHierarchy());
    Press(Key::up);
    EXPECT_EQ(*Cursor().Cell(), (GridPos{3, 0})) << "back where it was, without moving";
}

TEST_F(KeyboardPlay, APickAndADirectionMakeTheSwapADragMakes) {
    const LevelSave level = SwapLevel();
    // The drag, in a game of its own.
    StartLevel(level);
    game.world->backend.MouseMove(CellOnScreen({2, 0}));
    game.world->backend.MouseDown(CellOnScreen({2, 0}));
    engine().Step();
    game.world->backend.MouseMove(CellOnScreen({2, 1}));
    engine().Step();
    game.world->backend.MouseUp(CellOnScreen({2, 1}));
    ASSERT_TRUE(game.world->RunUntil([this] { return Settled(); }, 600));
    const std::vector<std::string> dragged = trace.lines;
    const int32_t steps_after_drag = Gui().GetSteps();
    ASSERT_FALSE(dragged.empty());
    EXPECT_EQ(dragged.front(), "swap 2,0 2,1");

    // The keys, in a new game on the same level and seed.
    trace.lines.clear();
    random = Random{11};
    StartLevel(level);
    Presses({Key::down, Key::down, Key::down}); // shown on 2,2, then down to 2,0
    ASSERT_EQ(*Cursor().Cell(), (GridPos{2, 0}));
    Press(Key::space);
    ASSERT_TRUE(Board().Selected());
    EXPECT_EQ(*Board().Selected(), (GridPos{2, 0}));
    EXPECT_TRUE(trace.lines.empty()) << "a pick is not a move";
    Press(Key::up);
    ASSERT_TRUE(game.world->RunUntil([this] { return Settled(); }, 600));
    EXPECT_EQ(trace.lines, dragged);
    EXPECT_EQ(Gui().GetSteps(), steps_after_drag);
    EXPECT_EQ(*Cursor().Cell(), (GridPos{2, 1})) << "the cursor went with the sweet";
}

TEST_F(KeyboardPlay, SpaceOrEscapeLetsThePickGoAndEscapeThenPausesTheLevel) {
    StartLevel(SwapLevel());
    Presses({Key::left, Key::space});
    ASSERT_TRUE(Board().Selected());
    Press(Key::space);
    EXPECT_FALSE(Board().Selected()) << "Space again";
    Press(Key::enter);
    ASSERT_TRUE(Board().Selected());
    Press(Key::escape);
    EXPECT_FALSE(Board().Selected());
    EXPECT_EQ(Gui().State(), ScreenState::game) << "the first Escape only let the pick go";

    Press(Key::escape);
    EXPECT_EQ(Gui().State(), ScreenState::pause);
    EXPECT_TRUE(Board().Paused());
    // The held board takes no key: the arrows and Enter go to the pause window.
    const GridPos before = *Cursor().Cell();
    Presses({Key::left, Key::space});
    EXPECT_EQ(*Cursor().Cell(), before);
    EXPECT_FALSE(Board().Selected());
    EXPECT_TRUE(trace.lines.empty());
    // Escape closes it again.
    Keys().Focus().Clear();
    Press(Key::escape);
    EXPECT_EQ(Gui().State(), ScreenState::game);

    // The pause window's Map asks whether to leave the level; Escape stays in it.
    game.world->RunSeconds(1);
    Press(Key::escape);
    game.world->RunSeconds(1);
    Keys().Focus().Clear();
    Presses({Key::tab, Key::tab, Key::tab});
    ASSERT_EQ(FocusedName(), "home");
    Press(Key::enter);
    ASSERT_EQ(Gui().State(), ScreenState::lose_life);
    Press(Key::escape);
    EXPECT_EQ(Gui().State(), ScreenState::game);
    EXPECT_FALSE(Gui().LevelLeft());
}

TEST_F(KeyboardPlay, TabGoesThroughThePauseWindowsButtonsAndEnterPressesThem) {
    StartLevel(SwapLevel());
    // The level screen's own buttons: the pause button and the booster bar.
    const std::vector<std::string> level_order = TabOrder();
    EXPECT_EQ(level_order.size(), 5u) << ::testing::PrintToString(level_order);
    EXPECT_TRUE(Keys().FocusShown());

    Press(Key::escape);
    ASSERT_EQ(Gui().State(), ScreenState::pause);
    const std::vector<std::string> pause_order = TabOrder();
    EXPECT_EQ(pause_order, (std::vector<std::string>{"resume", "settings", "home"}))
        << "the buttons under the window take no focus";
    // Shift+Tab goes back, round the start.
    Keys().Focus().Clear();
    Press(Key::tab, true);
    EXPECT_EQ(FocusedName(), "home");
    Press(Key::tab, true);
    EXPECT_EQ(FocusedName(), "settings");

    // Enter on settings opens the settings window over the pause window; Tab reaches its sliders, whose
    // Left and Right move them; Escape closes it, and the pause window is there again.
    Press(Key::enter);
    auto* settings = engine().FindObjectOfType<settings_window>(true);
    ASSERT_TRUE(settings->SettingsOpen());
    Keys().Focus().Clear();
    for (int i = 0; i < 20 && FocusedName() != "slider"; ++i) {
        Press(Key::tab);
    }
    ASSERT_EQ(FocusedName(), "slider");
    const auto slider = Focused()->Parent()->Name() == "music" ? settings_window::Slider::music
                                                               : settings_window::Slider::sounds;
    const int32_t volume = settings->Volume(slider);
    Press(Key::left);
    EXPECT_EQ(settings->Volume(slider), volume - 10);
    Presses({Key::right, Key::right});
    EXPECT_EQ(settings->Volume(slider), std::min(volume + 10, 100));
    EXPECT_EQ(FocusedName(), "slider") << "Left and Right stay on the slider";
    Press(Key::escape);
    EXPECT_FALSE(settings->SettingsOpen());
    EXPECT_EQ(Gui().State(), ScreenState::pause);

    // Tab to resume and Enter: the level goes on.
    Keys().Focus().Clear();
    Press(Key::tab);
    ASSERT_EQ(FocusedName(), "resume");
    Press(Key::enter);
    ASSERT_TRUE(game.world->RunUntil([this] { return Gui().State() == ScreenState::game; }, 60));
    EXPECT_FALSE(Board().Paused());
    game.world->RunFrames(30);
    EXPECT_EQ(Focused(), nullptr) << "its window closed, the button is out of reach";
    EXPECT_FALSE(Keys().FocusShown());
}

TEST_F(KeyboardPlay, TheHammerIsArmedFromTheBarAndAimedWithTheCursor) {
    StartLevel(SwapLevel());
    Keys().Focus().Clear();
    for (int i = 0; i < 6 && FocusedName() != "remove_element"; ++i) {
        Press(Key::tab);
    }
    ASSERT_EQ(FocusedName(), "remove_element");
    Press(Key::enter);
    ASSERT_EQ(Board().State(), TurnState::wait_remove_boster);
    // The arrows go to the board again, and the focus leaves the bar.
    Presses({Key::up, Key::up});
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(*Cursor().Cell(), (GridPos{2, 3}));
    Press(Key::space);
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.front(), "booster 0 2,3");
    ASSERT_TRUE(game.world->RunUntil([this] { return Settled(); }, 600));
    EXPECT_EQ(Gui().GetSteps(), 20) << "a booster spends no step";
}

TEST_F(KeyboardPlay, TheTutorialsFilterRefusesTheKeysAsItRefusesTheMouse) {
    LevelToPlay given;
    given.level = SwapLevel();
    TutorialMoves move;
    move.firs_element = {2, 0};
    move.second_element = {2, 1};
    given.tutorial = {move};
    StartLevel(given);
    ASSERT_TRUE(game.world->RunUntil([this] { return Board().IsTutorial(); }, 300));
    Press(Key::up);
    ASSERT_TRUE(Cursor().Cell());
    EXPECT_EQ(*Cursor().Cell(), (GridPos{2, 1})) << "it starts on the sweet the tutorial shows";
    Presses({Key::right, Key::space});
    EXPECT_FALSE(Board().Selected()) << "a cell outside the forced move cannot be picked";
    Presses({Key::left, Key::down, Key::space});
    ASSERT_TRUE(Board().Selected());
    Press(Key::left);
    EXPECT_TRUE(trace.lines.empty()) << "a swap the tutorial does not show is refused";
    EXPECT_EQ(*Cursor().Cell(), (GridPos{2, 0}));
    Press(Key::up);
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.front(), "swap 2,0 2,1");
}

class KeyboardMap : public ::testing::Test, protected ShippedGame {
  protected:
    Engine& engine() { return game.world->engine; }
    void Press(Key key) {
        game.world->backend.KeyDown(key);
        engine().Step();
        game.world->backend.KeyUp(key);
        engine().Step();
    }
};

TEST_F(KeyboardMap, TheCursorGoesAlongTheOpenLevelsAndEnterOpensOne) {
    game.Seed({{"FirstSesion", 1}});
    Start();
    auto* lm = engine().FindObjectOfType<loading_manager>(true);
    ASSERT_NE(lm, nullptr);
    lm->map_data.datas.clear();
    for (int32_t i = 0; i < 3; ++i) {
        MapData d;
        d.level_num = i;
        d.stars_count = i < 2 ? 1 : 0;
        lm->map_data.datas.push_back(d);
    }
    OpenMap();
    auto* map = engine().FindObjectOfType<map_main>(true);
    auto& keys = *engine().FindObjectOfType<keyboard_play>(true);
    // The wood box's window opens by itself (its timer has run out): a box is picked with Tab and Enter.
    ASSERT_TRUE(game.world->RunUntil([map] { return map->state == "wood_box_reward"; }, 900)) << map->state;
    keys.Focus().Clear();
    Press(Key::tab);
    ASSERT_NE(keys.Focus().Focused(), nullptr);
    EXPECT_EQ(keys.Focus().Focused()->Name(), "box");
    Press(Key::enter);
    // The rewards window: its button takes them.
    game.world->RunSeconds(1.5);
    keys.Focus().Clear();
    Press(Key::tab);
    ASSERT_NE(keys.Focus().Focused(), nullptr);
    EXPECT_EQ(keys.Focus().Focused()->Name(), "collect");
    Press(Key::enter);
    // Then the highest open level's window; Escape closes it.
    ASSERT_TRUE(game.world->RunUntil([map] { return map->state == "wait_level_info"; }, 900)) << map->state;
    Press(Key::escape);
    ASSERT_TRUE(game.world->RunUntil([map] { return map->state == "wait_input"; }, 60)) << map->state;
    auto* cursor = engine().FindObjectOfType<map_cursor>(true);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->On(), nullptr);

    const auto level_on = [cursor] {
        const SceneObject* on = cursor->On();
        const map_unit* unit = on != nullptr ? on->GetComponent<map_unit>() : nullptr;
        return unit != nullptr ? unit->number : -1;
    };
    Press(Key::up);
    EXPECT_EQ(level_on(), 2) << "first where the avatar stands";
    Press(Key::up);
    EXPECT_EQ(level_on(), 2) << "no open level beyond";
    Press(Key::down);
    Press(Key::down);
    EXPECT_EQ(level_on(), 0);
    Press(Key::down);
    EXPECT_EQ(level_on(), 0);
    Press(Key::right);
    EXPECT_EQ(level_on(), 1);

    Press(Key::enter);
    EXPECT_EQ(map->state, "wait_level_info");
    EXPECT_EQ(map->level_for_load, 1);
    // The arrows do not move the cursor under the window; Tab reaches its buttons.
    Press(Key::up);
    EXPECT_EQ(level_on(), 1);
    std::vector<std::string> names;
    keys.Focus().Clear();
    for (int i = 0; i < 12; ++i) {
        Press(Key::tab);
        ASSERT_NE(keys.Focus().Focused(), nullptr);
        names.push_back(keys.Focus().Focused()->Name());
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "play"), names.end()) << ::testing::PrintToString(names);
}

} // namespace
} // namespace teatime::testing
