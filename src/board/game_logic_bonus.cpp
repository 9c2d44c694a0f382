// game_logic: what bonuses do when they go off, alone or swapped together, and the colour bomb's two
// tasks: the lightning that clears one colour, and the conversion of one colour into bonuses.

#include "audio/audio_manager.h"
#include "board/board_rules.h"
#include "board/board_trace.h"
#include "board/game_logic.h"
#include "board/grid_element.h"
#include "board/lighting.h"
#include "platform/engine.h"
#include "platform/scene/scene_object.h"

#include <cstdlib>

namespace teatime {

namespace {

constexpr int32_t kLineBonusScore = 200;
constexpr int32_t kBombScore = 200;
constexpr int32_t kColourBombScore = 1000;
constexpr int32_t kPairScore = 400;
constexpr int32_t kConversionScore = 500;

constexpr float kBoltInterval = 0.05f;      // between two bolts of a colour bomb
constexpr float kBoltsLinger = 0.1f;        // after the last bolt, before the cells go
constexpr float kConversionInterval = 0.1f; // between two conversions, and between two firings
constexpr float kConversionPause = 1.1f;    // the converted bonuses shown before they fire
constexpr float kTaskEndWait = 0.05f;

// The effect kinds of ActivateBonus beyond a single bonus's own kind (1 to 4).
namespace effect_kind {
inline constexpr int32_t colour_bomb = 4;
inline constexpr int32_t two_colour_bombs = 5;
inline constexpr int32_t two_bombs = 6;
inline constexpr int32_t two_lines = 7;
inline constexpr int32_t colour_bomb_with_bonus = 8;
inline constexpr int32_t line_with_bomb = 9;
} // namespace effect_kind

bool IsLineBonus(int32_t bonus_type) {
    return bonus_type == bonus_code::line_row || bonus_type == bonus_code::line_column;
}

} // namespace

// Two bonuses swapped together, or a colour bomb swapped with any colour, go off where they stand
// instead of exchanging places; the kind and which cell leads follow the pair.
bool game_logic::CheckBonusTurn(FieldCell& fe, FieldCell& se) {
    if (!fe.element || !se.element) {
        return false;
    }
    const int32_t fb = fe.element->bonus_type;
    const int32_t sb = se.element->bonus_type;
    using namespace effect_kind;
    if (fb == bonus_code::colour_bomb || sb == bonus_code::colour_bomb) {
        if (fb == bonus_code::colour_bomb && sb == bonus_code::colour_bomb) {
            ActivateBonus(se, &fe, two_colour_bombs);
            return true;
        }
        FieldCell& bomb = fb == bonus_code::colour_bomb ? fe : se;
        FieldCell& other = fb == bonus_code::colour_bomb ? se : fe;
        if (other.element->bonus_type != 0) {
            ActivateBonus(bomb, &other, colour_bomb_with_bonus);
            return true;
        }
        // A box or a fruit has no colour to take: that swap is an ordinary one.
        if (other.element->type >= element_code::first_custom) {
            return false;
        }
        ActivateBonus(bomb, &other, colour_bomb);
        return true;
    }
    if (fb == 0 || sb == 0) {
        return false;
    }
    if (IsLineBonus(fb) && IsLineBonus(sb)) {
        // The row bonus leads: the first cell when it is one, else the second.
        if (fb == bonus_code::line_row) {
            ActivateBonus(fe, &se, two_lines);
        } else {
            ActivateBonus(se, &fe, two_lines);
        }
        return true;
    }
    if (fb == bonus_code::bomb && sb == bonus_code::bomb) {
        ActivateBonus(se, &fe, two_bombs);
        return true;
    }
    // A line bonus with a bomb: the line bonus's cell is the centre.
    if (IsLineBonus(fb)) {
        ActivateBonus(fe, &se, line_with_bomb);
    } else {
        ActivateBonus(se, &fe, line_with_bomb);
    }
    return true;
}

void game_logic::ActivateBonus(FieldCell& cell, FieldCell* second_cell, int32_t t) {
    if (trace_ != nullptr) {
        trace_->Fired(GridPos{cell.x, cell.y}, t);
    }
    // Used up first, so that the clears below do not set them off again.
    if (cell.element) {
        cell.element->bonus_type = 0;
    }
    int32_t second_bonus = 0;
    if (second_cell != nullptr && second_cell->element) {
        second_bonus = second_cell->element->bonus_type;
        second_cell->element->bonus_type = 0;
    }
    grid_element* view = field.contains(cell.x, cell.y) ? field.at(cell.x, cell.y).get() : nullptr;
    SceneObject* from = view != nullptr ? &view->Object() : nullptr;
    const Vec2 at = CellPosition(cell.x, cell.y);
    const GridPos centre{cell.x, cell.y};
    switch (t) {
    case bonus_code::line_row:
        for (int32_t x = 0; x < max_x; ++x) {
            MakeEffectObject(line_effect, at, 0.0f);
            DestroyElement(model_.Cell(GridPos{x, cell.y}));
        }
        SetGoal(GoalType::score, kLineBonusScore, from);
        PlaySound(AudioType::line_exp);
        break;
    case bonus_code::line_column:
        for (int32_t y = 0; y < max_y; ++y) {
            MakeEffectObject(line_effect, at, 90.0f);
            DestroyElement(model_.Cell(GridPos{cell.x, y}));
        }
        SetGoal(GoalType::score, kLineBonusScore, from);
        PlaySound(AudioType::line_exp);
        break;
    case bonus_code::bomb:
        MakeEffectObject(bomb_effect, at, 0.0f);
        ForEachCellWithin(model_.Cells(), centre, board_radius::square,
                          [&](FieldCell& target) { DestroyElement(target); });
        SetGoal(GoalType::score, kBombScore, from);
        PlaySound(AudioType::teapot_exp);
        break;
    case effect_kind::colour_bomb:
    case effect_kind::two_colour_bombs:
        model_.SetState(TurnState::bonus);
        StartSequence(DestroyAllBonus(t == effect_kind::two_colour_bombs, cell, second_cell));
        SetGoal(GoalType::score, kColourBombScore, from);
        break;
    case effect_kind::two_bombs:
        MakeEffectObject(bomb_effect, at, 0.0f);
        if (second_cell != nullptr) {
            MakeEffectObject(bomb_effect, CellPosition(second_cell->x, second_cell->y), 0.0f);
        }
        ForEachCellWithin(model_.Cells(), centre, board_radius::wide,
                          [&](FieldCell& target) { DestroyElement(target); });
        PlaySound(AudioType::teapot_exp);
        SetGoal(GoalType::score, kPairScore, from);
        StartSequence(WaitForFilling());
        break;
    case effect_kind::two_lines:
        MakeEffectObject(line_effect, at, 90.0f);
        MakeEffectObject(line_effect, at, 0.0f);
        for (int32_t x = 0; x < max_x; ++x) {
            DestroyElement(model_.Cell(GridPos{x, cell.y}));
        }
        for (int32_t y = 0; y < max_y; ++y) {
            DestroyElement(model_.Cell(GridPos{cell.x, y}));
        }
        SetGoal(GoalType::score, kPairScore, from);
        PlaySound(AudioType::line_exp);
        StartSequence(WaitForFilling());
        break;
    case effect_kind::colour_bomb_with_bonus: {
        if (second_cell == nullptr || !second_cell->element) {
            StartSequence(WaitForFilling());
            break;
        }
        model_.SetState(TurnState::bonus);
        const int32_t colour = second_cell->element->type;
        std::vector<FieldCell*> same;
        for (int32_t x = 0; x < max_x; ++x) {
            for (int32_t y = 0; y < max_y; ++y) {
                FieldCell& c = model_.Cell(GridPos{x, y});
                if (c.element && c.element->type == colour) {
                    same.push_back(&c);
                }
            }
        }
        StartSequence(MakeAllElementsAsBonus(same, colour, second_bonus));
        SetGoal(GoalType::score, kConversionScore, from);
        break;
    }
    case effect_kind::line_with_bomb:
        MakeEffectObject(big_line_effect, at, 90.0f);
        MakeEffectObject(big_line_effect, at, 0.0f);
        // Everything within reach of the row and the column through the centre: three full rows and
        // three full columns.
        for (int32_t x = 0; x < max_x; ++x) {
            for (int32_t y = 0; y < max_y; ++y) {
                if (std::abs(x - cell.x) <= 1 || std::abs(y - cell.y) <= 1) {
                    DestroyElement(model_.Cell(GridPos{x, y}));
                }
            }
        }
        PlaySound(AudioType::line_exp);
        SetGoal(GoalType::score, kPairScore, from);
        StartSequence(WaitForFilling());
        break;
    default:
        StartSequence(WaitForFilling());
        break;
    }
}

bool game_logic::StillHolds(const BonusTarget& target) const {
    return model_.Cells().contains(target.at.x, target.at.y) && target.element &&
           model_.Cell(target.at).element == target.element;
}

ResumableTask game_logic::DestroyAllBonus(bool all, FieldCell& cell, FieldCell* second_cell) {
    int32_t colour = 0;
    if (!all) {
        colour =
            second_cell != nullptr && second_cell->element ? second_cell->element->type : GenElementType();
    }
    // The bomb is remembered as an element, not as a cell: the cell it was cleared from may be refilled
    // before the lightning ends.
    return ColourTask(all, GridPos{cell.x, cell.y}, cell.element, colour);
}

ResumableTask game_logic::ColourTask(bool all, GridPos at, std::shared_ptr<FieldElement> bomb,
                                     int32_t colour) {
    const BonusTaskGuard running(colour_tasks_);
    // However the lightning ends, its board taken away under it too, its bolts go with it, and the last
    // bomb at work ends the sound loop that the bombs share.
    struct Lightning {
        game_logic& board;
        std::vector<ObjectRef> bolts;

        explicit Lightning(game_logic& b) : board(b) {}
        Lightning(const Lightning&) = delete;
        Lightning& operator=(const Lightning&) = delete;
        ~Lightning() {
            RemoveBolts();
            if (board.colour_tasks_ == 1) {
                if (audio_manager* a = board.aud.get()) {
                    a->StopCoockieSound();
                }
            }
        }
        void RemoveBolts() {
            for (const ObjectRef& bolt : bolts) {
                if (bolt) {
                    board.GetEngine().Destroy(bolt.get());
                }
            }
            bolts.clear();
        }
    };
    Lightning lightning(*this);
    if (audio_manager* a = aud.get()) {
        a->StartCoockieSound();
    }
    std::vector<BonusTarget> targets;
    for (int32_t x = 0; x < max_x; ++x) {
        for (int32_t y = 0; y < max_y; ++y) {
            const FieldCell& c = model_.Cell(GridPos{x, y});
            if (all || (c.element && c.element->type == colour)) {
                targets.push_back(BonusTarget{GridPos{x, y}, c.element});
            }
        }
    }
    const Vec2 from = CellPosition(at.x, at.y);
    for (const BonusTarget& target : targets) {
        if (SceneObject* bolt = MakeEffectObject(lighting_effect, Vec2{}, 0.0f)) {
            if (lighting* l = bolt->GetComponent<lighting>()) {
                l->Init(from, CellPosition(target.at.x, target.at.y));
            }
            lightning.bolts.emplace_back(bolt);
        }
        co_await Wait(kBoltInterval);
    }
    co_await Wait(kBoltsLinger);
    for (const BonusTarget& target : targets) {
        // The whole board is cleared cell by cell, empty cells too (their cookies and blots go); one colour
        // only where its element still stands.
        if (all || StillHolds(target)) {
            DestroyElement(model_.Cell(target.at));
        }
    }
    lightning.RemoveBolts();
    if (StillHolds(BonusTarget{at, bomb})) {
        DestroyElement(model_.Cell(at));
    }
    model_.SetState(TurnState::wait);
    co_await Wait(kTaskEndWait);
    StartSequence(WaitForFilling());
}

ResumableTask game_logic::MakeAllElementsAsBonus(const std::vector<FieldCell*>& cells, int32_t et,
                                                 int32_t bt) {
    std::vector<BonusTarget> targets;
    targets.reserve(cells.size());
    for (const FieldCell* c : cells) {
        targets.push_back(BonusTarget{GridPos{c->x, c->y}, c->element});
    }
    return ConversionTask(std::move(targets), et, bt);
}

ResumableTask game_logic::ConversionTask(std::vector<BonusTarget> targets, int32_t et, int32_t bt) {
    const BonusTaskGuard running(conversion_tasks_);
    std::vector<BonusTarget> converted;
    for (const BonusTarget& target : targets) {
        if (!StillHolds(target) || target.element->is_destroy) {
            continue;
        }
        target.element->bonus_type = bt;
        if (SceneObject* o = ElementObject(*target.element)) {
            // A partner that was a line bonus already wears stripes; it gets one set, not two.
            if (SceneObject* old_lines = o->FindChild("ico/lines")) {
                GetEngine().Destroy(old_lines);
            }
            InitBonusElement(*o, bt, et);
        } else {
            MakeBonusSound(bt);
        }
        converted.push_back(target);
        co_await Wait(kConversionInterval);
    }
    co_await Wait(kConversionPause);
    for (const BonusTarget& target : converted) {
        // One that an earlier firing has already set off (or that has moved on) is not hit again.
        if (StillHolds(target)) {
            DestroyElement(model_.Cell(target.at));
        }
        co_await Wait(kConversionInterval);
    }
    model_.SetState(TurnState::wait);
    co_await Wait(kTaskEndWait);
    StartSequence(WaitForFilling());
}

} // namespace teatime
