// What a player sees when bonuses go off, on the board's own scene: every firing and every pair of
// bonuses shows its own pieces where it acts (beams along the lines it clears, blasts, a colour bomb's
// charge, the flash of two colour bombs), the screen shakes and comes back to rest, and with reduced
// motion neither the shake nor the flash happens. Sweets that land squash once they stop.

#include "board/board_world.h"
#include "board/destroy_anim.h"
#include "options/player_options.h"
#include "platform/anim/animation.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

// No line anywhere; the pairs stand at (2,2) and (3,2), colours that make no line when exchanged.
std::vector<std::string> PairBoard() {
    return {"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4", "2 3 4 5 6 1", "4 5 6 1 2 3", "6 1 2 3 4 5"};
}

constexpr GridPos kFirst{2, 2};
constexpr GridPos kSecond{3, 2};

void MakeBonus(game_logic& g, GridPos at, int32_t bonus) {
    if (bonus == bonus_code::none) {
        return;
    }
    const int32_t colour =
        bonus == bonus_code::colour_bomb ? element_code::colour_bomb : g.Cell(at.x, at.y).element->type;
    g.GenerateBonusElements(Bonuse{at.x, at.y, colour, bonus}, false, false);
}

// One effect piece on the scene: its template, the cell (or the board's centre) it stands on, its turn
// and size.
struct Piece {
    std::string name;
    Vec2 at;
    float rotation = 0.0f;
    float scale = 1.0f;
};

std::vector<Piece> PiecesOnTheBoard(Engine& engine) {
    std::vector<Piece> pieces;
    const std::vector<std::string> kinds = {"beam", "wide_beam", "blast", "charge", "flash"};
    for (const destroy_anim* effect : engine.FindObjectsOfType<destroy_anim>()) {
        const SceneObject* o = &effect->Object();
        if (std::find(kinds.begin(), kinds.end(), o->Name()) != kinds.end()) {
            const Transform& t = o->GetTransform();
            pieces.push_back(Piece{o->Name(), t.WorldPosition(), t.local_rotation, t.local_scale.x});
        }
    }
    return pieces;
}

int Count(const std::vector<Piece>& pieces, const std::string& name) {
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.name == name; }));
}

bool Has(const std::vector<Piece>& pieces, const std::string& name, Vec2 at, float rotation_mod_90) {
    return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
        return p.name == name && std::abs(p.at.x - at.x) < 1e-3f && std::abs(p.at.y - at.y) < 1e-3f &&
               (rotation_mod_90 < 0.0f || std::abs(p.rotation - rotation_mod_90) < 1e-3f);
    });
}

// A pair swapped from kFirst onto kSecond (second 0: the first fired alone by the hammer's blow), and
// what must show: each expected piece by template, cell ('f', 's', or 'o' for the board's centre) and
// turn (negative: any; a blast's sparks turn from cell to cell).
struct Expected {
    const char* name;
    char at;
    float rotation;
};
struct EffectCase {
    const char* what;
    int32_t first;
    int32_t second;
    std::vector<Expected> pieces;
};
void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.what;
}

class EffectTable : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectTable, EachFiringShowsItsOwnPiecesWhereItActs) {
    const EffectCase& c = GetParam();
    BoardWorld w;
    w.Play(MakeLevel(PairBoard()));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    MakeBonus(g, kFirst, c.first);
    MakeBonus(g, kSecond, c.second);
    if (c.second == bonus_code::none) {
        ASSERT_TRUE(g.RemoveAt(kFirst));
    } else {
        w.Drag(kFirst, kSecond);
    }
    const std::vector<Piece> pieces = PiecesOnTheBoard(w.world.engine);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (const Expected& e : c.pieces) {
        const Vec2 at = e.at == 'o'   ? Vec2{}
                        : e.at == 'f' ? g.CellPosition(kFirst.x, kFirst.y)
                                      : g.CellPosition(kSecond.x, kSecond.y);
        EXPECT_TRUE(Has(pieces, e.name, at, e.rotation)) << e.name << " at '" << e.at << "' turned " << e.rotation;
    }
}

constexpr int32_t kRow = bonus_code::line_row;
constexpr int32_t kColumn = bonus_code::line_column;
constexpr int32_t kBomb = bonus_code::bomb;
constexpr int32_t kColour = bonus_code::colour_bomb;

INSTANTIATE_TEST_SUITE_P(
    Board, EffectTable,
    ::testing::Values(
        EffectCase{"row", kRow, 0, {{"beam", 'f', 0.0f}, {"blast", 'f', -1.0f}}},
        EffectCase{"column", kColumn, 0, {{"beam", 'f', 90.0f}, {"blast", 'f', -1.0f}}},
        EffectCase{"bomb", kBomb, 0, {{"blast", 'f', -1.0f}}},
        EffectCase{"two lines", kRow, kColumn, {{"beam", 'f', 0.0f}, {"beam", 'f', 90.0f}, {"blast", 'f', -1.0f}}},
        EffectCase{"line and bomb", kBomb, kColumn,
                   {{"wide_beam", 's', 0.0f}, {"wide_beam", 's', 90.0f}, {"blast", 's', -1.0f}}},
        EffectCase{"two bombs", kBomb, kBomb, {{"blast", 's', -1.0f}, {"blast", 'f', -1.0f}}},
        EffectCase{"colour bomb and a sweet", kColour, 0 /* fired by the hammer: a colour of its own */,
                   {{"charge", 'f', -1.0f}}},
        EffectCase{"colour bomb and a line", kColour, kRow, {{"charge", 'f', -1.0f}}},
        EffectCase{"two colour bombs", kColour, kColour,
                   {{"charge", 's', -1.0f}, {"charge", 'f', -1.0f}, {"flash", 'o', 0.0f}}}),
    [](const ::testing::TestParamInfo<EffectCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(BoardEffects, TheBiggerBlastOfTwoBombsIsTheOneThatReachesFurther) {
    BoardWorld w;
    w.Play(MakeLevel(PairBoard()));
    ASSERT_TRUE(w.Settle());
    MakeBonus(w.logic(), kFirst, kBomb);
    MakeBonus(w.logic(), kSecond, kBomb);
    w.Drag(kFirst, kSecond);
    const std::vector<Piece> pieces = PiecesOnTheBoard(w.world.engine);
    ASSERT_EQ(Count(pieces, "blast"), 2);
    const Vec2 centre = w.logic().CellPosition(kSecond.x, kSecond.y);
    for (const Piece& p : pieces) {
        const bool at_centre = std::abs(p.at.x - centre.x) < 1e-3f;
        EXPECT_EQ(p.scale > 1.0f, at_centre) << "the pair clears two cells around the cell dragged onto";
    }
}

// The camera's place over the frames after a bomb goes off.
std::vector<Vec2> CameraAfterABomb(BoardWorld& w, int frames) {
    w.Play(MakeLevel(PairBoard()));
    EXPECT_TRUE(w.Settle());
    MakeBonus(w.logic(), kFirst, kBomb);
    MakeBonus(w.logic(), kSecond, kBomb);
    w.Drag(kFirst, kSecond);
    std::vector<Vec2> places;
    for (int i = 0; i < frames; ++i) {
        places.push_back(w.world.engine.MainCamera()->Object().GetTransform().local_position);
        w.world.RunFrames(1);
    }
    return places;
}

TEST(BoardEffects, TheScreenShakesAndComesBackToRestExactly) {
    BoardWorld w;
    const Vec2 rest = w.world.engine.MainCamera()->Object().GetTransform().local_position;
    const std::vector<Vec2> places = CameraAfterABomb(w, 30);
    const bool moved = std::any_of(places.begin(), places.end(), [&](Vec2 p) { return p.x != rest.x || p.y != rest.y; });
    EXPECT_TRUE(moved) << "the pair of bombs shook nothing";
    // Small: a fraction of a cell, so that a press made as it ends still lands on the cell it aimed at.
    for (const Vec2 p : places) {
        EXPECT_LT(std::abs(p.x - rest.x), w.logic().CellSize() * 0.25f);
        EXPECT_LT(std::abs(p.y - rest.y), w.logic().CellSize() * 0.25f);
    }
    EXPECT_EQ(places.back().x, rest.x);
    EXPECT_EQ(places.back().y, rest.y);
}

TEST(BoardEffects, ReducedMotionKeepsTheScreenStillAndTheBoardUnlit) {
    BoardWorld w;
    PlayerOptions options;
    options.reduced_motion = true;
    WritePlayerOptions(w.prefs, options);
    const Vec2 rest = w.world.engine.MainCamera()->Object().GetTransform().local_position;
    for (const Vec2 p : CameraAfterABomb(w, 30)) {
        EXPECT_EQ(p.x, rest.x);
        EXPECT_EQ(p.y, rest.y);
    }
    ASSERT_TRUE(w.Settle());
    MakeBonus(w.logic(), kFirst, kColour);
    MakeBonus(w.logic(), kSecond, kColour);
    w.Drag(kFirst, kSecond);
    const std::vector<Piece> pieces = PiecesOnTheBoard(w.world.engine);
    EXPECT_EQ(Count(pieces, "charge"), 2) << "the bombs still show what they do";
    EXPECT_EQ(Count(pieces, "flash"), 0);
}

// Column 0 from the bottom: 1 1 2 1 with a 1 beside the 2: the swap clears four, and the sweets above
// fall several cells.
TEST(BoardEffects, SweetsSquashWhenTheyLandAndNotWhileTheyFall) {
    BoardWorld w;
    w.Play(MakeLevel({"3 4 5 6", "4 5 6 3", "5 6 3 4", "6 3 4 5", "1 4 5 6", "2 1 6 3", "1 5 3 4", "1 6 4 5"}));
    ASSERT_TRUE(w.Settle());
    w.Drag(GridPos{1, 2}, GridPos{0, 2});
    int squashes = 0;
    for (int frame = 0; frame < 300 && w.logic().State() != TurnState::wait_turn; ++frame) {
        w.world.RunFrames(1);
        for (const FieldCell& c : w.logic().Cells().cells) {
            const SceneObject* o = c.element ? w.logic().ElementObject(*c.element) : nullptr;
            const SceneObject* sprite = o != nullptr ? o->FindChild("sprite") : nullptr;
            const Animation* squash = sprite != nullptr ? sprite->GetComponent<Animation>() : nullptr;
            if (squash != nullptr && squash->IsPlaying("land")) {
                ++squashes;
                EXPECT_FALSE(c.element->motion.moving)
                    << "a sweet squashed at (" << c.x << "," << c.y << ") while it was still falling";
            }
        }
    }
    EXPECT_GT(squashes, 0);
    w.world.RunFrames(10);
    for (const FieldCell& c : w.logic().Cells().cells) {
        const SceneObject* o = c.element ? w.logic().ElementObject(*c.element) : nullptr;
        ASSERT_NE(o, nullptr);
        const Vec2 scale = o->FindChild("sprite")->GetTransform().local_scale;
        EXPECT_EQ(scale.x, 1.0f);
        EXPECT_EQ(scale.y, 1.0f);
    }
}

} // namespace
} // namespace teatime
