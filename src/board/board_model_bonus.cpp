// board_model: what bonuses do when they go off, alone or swapped together, and the colour bomb's two
// sequences: the lightning that clears one colour (or the whole board), and the conversion of one
// colour into bonuses that then fire one by one.

#include "board/board_model.h"
#include "board/board_rules.h"
#include "board/board_trace.h"

#include <cstdlib>

namespace teatime {

namespace {

constexpr int32_t kLineBonusScore = 200;
constexpr int32_t kBombScore = 200;
constexpr int32_t kColourBombScore = 1000;
constexpr int32_t kPairScore = 400;
constexpr int32_t kConversionScore = 500;

constexpr float kFillWait = 0.2f;           // after a clear, before the board fills
constexpr float kBoltInterval = 0.05f;      // between two bolts of a colour bomb
constexpr float kBoltsLinger = 0.1f;        // after the last bolt, before the cells go
constexpr float kConversionInterval = 0.1f; // between two conversions, and between two firings
constexpr float kConversionPause = 1.1f;    // the converted bonuses shown before they fire
constexpr float kTaskEndWait = 0.05f;

bool IsLineBonus(int32_t bonus_type) {
    return bonus_type == bonus_code::line_row || bonus_type == bonus_code::line_column;
}

} // namespace

void board_model::PlaySound(AudioType sound) {
    if (trace_ != nullptr) {
        trace_->Sound(sound);
    }
    events_.Sound(sound);
}

void board_model::PlayBonusSound(int32_t bonus_type) {
    switch (bonus_type) {
    case bonus_code::line_row:
    case bonus_code::line_column:
        PlaySound(AudioType::make_line_b);
        break;
    case bonus_code::bomb:
        PlaySound(AudioType::make_teapot);
        break;
    case bonus_code::colour_bomb:
        PlaySound(AudioType::make_cookie);
        break;
    default:
        break;
    }
}

void board_model::SetGoal(GoalType goal, int32_t count, GridPos at) {
    if (trace_ != nullptr) {
        trace_->Goal(goal, count);
    }
    events_.Goal(goal, count, at);
}

void board_model::CellBecame(GridPos at, CellType type) {
    Touch(at);
    if (trace_ != nullptr) {
        trace_->CellChanged(at, type);
    }
    events_.CellBecame(at, type);
}

void board_model::KillElement(FieldElement& element) {
    TouchCellsOf(element);
    if (const std::optional<GridPos> at = CellOf(element); trace_ != nullptr && at) {
        trace_->Destroyed(*at, element.type, element.bonus_type);
    }
    events_.ElementKilled(element);
}

void board_model::DestroyElement(GridPos at) {
    Touch(at);
    teatime::DestroyElement(cells_, at, *this);
}

void board_model::PlaceBonus(Bonuse bonus, bool drops_in, bool scaleup) {
    const GridPos at{bonus.x, bonus.y};
    if (Cell(at).element) {
        RemoveElement(at);
    }
    if (bonus.element_type != element_code::colour_bomb && bonus.element_type > max_types_ + 1) {
        bonus.element_type = RandomColour();
    }
    if (trace_ != nullptr) {
        trace_->BonusPlaced(at, bonus.element_type, bonus.bonus_type);
    }
    AddElement(at, bonus.element_type, bonus.bonus_type, drops_in, scaleup);
}

bool board_model::FireSwappedBonuses(GridPos first, GridPos second) {
    const FieldCell& fe = Cell(first);
    const FieldCell& se = Cell(second);
    if (!fe.element || !se.element || !FiresTogether(*fe.element, *se.element)) {
        return false;
    }
    const int32_t fb = fe.element->bonus_type;
    const int32_t sb = se.element->bonus_type;
    using namespace effect_kind;
    if (fb == bonus_code::colour_bomb || sb == bonus_code::colour_bomb) {
        if (fb == bonus_code::colour_bomb && sb == bonus_code::colour_bomb) {
            FireBonus(second, first, two_colour_bombs);
            return true;
        }
        const GridPos bomb = fb == bonus_code::colour_bomb ? first : second;
        const GridPos other = fb == bonus_code::colour_bomb ? second : first;
        FireBonus(bomb, other, Cell(other).element->bonus_type != 0 ? colour_bomb_with_bonus : colour_bomb);
        return true;
    }
    if (IsLineBonus(fb) && IsLineBonus(sb)) {
        // The row bonus leads: the first cell when it is one, else the second.
        if (fb == bonus_code::line_row) {
            FireBonus(first, second, two_lines);
        } else {
            FireBonus(second, first, two_lines);
        }
        return true;
    }
    if (fb == bonus_code::bomb && sb == bonus_code::bomb) {
        FireBonus(second, first, two_bombs);
        return true;
    }
    // A line bonus with a bomb: the line bonus's cell is the centre.
    if (IsLineBonus(fb)) {
        FireBonus(first, second, line_with_bomb);
    } else {
        FireBonus(second, first, line_with_bomb);
    }
    return true;
}

void board_model::FireColourBombAgainst(GridPos target) {
    const FieldElement* element = Cell(target).element.get();
    if (element == nullptr) {
        return;
    }
    FireBonus(target, target,
              element->bonus_type != 0 ? effect_kind::colour_bomb_with_bonus : effect_kind::colour_bomb);
}

void board_model::FireBonus(GridPos centre, std::optional<GridPos> partner, int32_t kind) {
    if (trace_ != nullptr) {
        trace_->Fired(centre, kind);
    }
    events_.BonusFired(kind, centre, partner);
    const FieldCell& cell = Cell(centre);
    // Used up first, so that the clears below do not set them off again. The partner's bonus is read
    // before the centre's goes: a bomb from outside the board (the black cookie) has its target as both.
    int32_t second_bonus = 0;
    if (partner && Cell(*partner).element) {
        second_bonus = Cell(*partner).element->bonus_type;
        Cell(*partner).element->bonus_type = 0;
    }
    if (cell.element) {
        cell.element->bonus_type = 0;
    }
    const int32_t width = cells_.width;
    const int32_t height = cells_.height;
    switch (kind) {
    case bonus_code::line_row:
        for (int32_t x = 0; x < width; ++x) {
            DestroyElement(GridPos{x, centre.y});
        }
        SetGoal(GoalType::score, kLineBonusScore, centre);
        PlaySound(AudioType::line_exp);
        break;
    case bonus_code::line_column:
        for (int32_t y = 0; y < height; ++y) {
            DestroyElement(GridPos{centre.x, y});
        }
        SetGoal(GoalType::score, kLineBonusScore, centre);
        PlaySound(AudioType::line_exp);
        break;
    case bonus_code::bomb:
        ForEachCellWithin(cells_, centre, board_radius::square,
                          [&](FieldCell& target) { DestroyElement(GridPos{target.x, target.y}); });
        SetGoal(GoalType::score, kBombScore, centre);
        PlaySound(AudioType::teapot_exp);
        break;
    case effect_kind::colour_bomb:
    case effect_kind::two_colour_bombs: {
        state_ = TurnState::bonus;
        const bool all = kind == effect_kind::two_colour_bombs;
        int32_t colour = 0;
        if (!all) {
            colour = partner && Cell(*partner).element ? Cell(*partner).element->type : RandomColour();
        }
        // The bomb is remembered as an element, not as a cell: the cell it was cleared from may be
        // refilled before the lightning ends.
        StartSequence(ColourTask(all, centre, cell.element, colour));
        SetGoal(GoalType::score, kColourBombScore, centre);
        break;
    }
    case effect_kind::two_bombs:
        ForEachCellWithin(cells_, centre, board_radius::wide,
                          [&](FieldCell& target) { DestroyElement(GridPos{target.x, target.y}); });
        PlaySound(AudioType::teapot_exp);
        SetGoal(GoalType::score, kPairScore, centre);
        StartFillWait();
        break;
    case effect_kind::two_lines:
        for (int32_t x = 0; x < width; ++x) {
            DestroyElement(GridPos{x, centre.y});
        }
        for (int32_t y = 0; y < height; ++y) {
            DestroyElement(GridPos{centre.x, y});
        }
        SetGoal(GoalType::score, kPairScore, centre);
        PlaySound(AudioType::line_exp);
        StartFillWait();
        break;
    case effect_kind::colour_bomb_with_bonus: {
        if (!partner || !Cell(*partner).element) {
            StartFillWait();
            break;
        }
        state_ = TurnState::bonus;
        const int32_t colour = Cell(*partner).element->type;
        std::vector<BonusTarget> same;
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t y = 0; y < height; ++y) {
                const FieldCell& c = cells_.at(x, y);
                if (c.element && c.element->type == colour) {
                    same.push_back(BonusTarget{GridPos{x, y}, c.element});
                }
            }
        }
        // The colour bomb goes with its pair once the converted bonuses have fired (the black cookie has
        // no bomb on the board: its centre is its target).
        const BonusTarget bomb{
            centre, cell.element && cell.element->type == element_code::colour_bomb ? cell.element : nullptr};
        StartSequence(ConversionTask(std::move(same), second_bonus, bomb));
        SetGoal(GoalType::score, kConversionScore, centre);
        break;
    }
    case effect_kind::line_with_bomb:
        // Everything within reach of the row and the column through the centre: three full rows and
        // three full columns.
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t y = 0; y < height; ++y) {
                if (std::abs(x - centre.x) <= 1 || std::abs(y - centre.y) <= 1) {
                    DestroyElement(GridPos{x, y});
                }
            }
        }
        PlaySound(AudioType::line_exp);
        SetGoal(GoalType::score, kPairScore, centre);
        StartFillWait();
        break;
    default:
        StartFillWait();
        break;
    }
}

bool board_model::StillHolds(const BonusTarget& target) const {
    return Contains(target.at) && target.element && Cell(target.at).element == target.element;
}

void board_model::StartFillWait() {
    StartSequence(FillWait());
}

ResumableTask board_model::FillWait() {
    co_await Wait(kFillWait);
    if (state_ != TurnState::bonus && state_ != TurnState::renew) {
        state_ = TurnState::filling;
    }
}

ResumableTask board_model::ColourTask(bool all, GridPos at, std::shared_ptr<FieldElement> bomb,
                                      int32_t colour) {
    const BonusTaskGuard running(colour_tasks_);
    // However the lightning ends, its board taken away under it too, its bolts go with it, and the last
    // bomb at work ends the sound of the lightning.
    struct Lightning {
        board_model& board;
        int32_t id;

        Lightning(board_model& b, int32_t i) : board(b), id(i) {}
        Lightning(const Lightning&) = delete;
        Lightning& operator=(const Lightning&) = delete;
        ~Lightning() {
            board.events_.BoltsGone(id);
            if (board.colour_tasks_ == 1) {
                board.events_.LightningSound(false);
            }
        }
    };
    const Lightning lightning(*this, next_lightning_++);
    events_.LightningSound(true);
    std::vector<BonusTarget> targets;
    for (int32_t x = 0; x < cells_.width; ++x) {
        for (int32_t y = 0; y < cells_.height; ++y) {
            const FieldCell& c = cells_.at(x, y);
            if (all || (c.element && c.element->type == colour)) {
                targets.push_back(BonusTarget{GridPos{x, y}, c.element});
            }
        }
    }
    for (const BonusTarget& target : targets) {
        events_.Bolt(lightning.id, at, target.at);
        co_await Wait(kBoltInterval);
    }
    co_await Wait(kBoltsLinger);
    for (const BonusTarget& target : targets) {
        // The whole board is cleared cell by cell, empty cells too (their cookies and blots go); one colour
        // only where its element still stands.
        if (all || StillHolds(target)) {
            DestroyElement(target.at);
        }
    }
    events_.BoltsGone(lightning.id);
    if (StillHolds(BonusTarget{at, bomb})) {
        DestroyElement(at);
    }
    state_ = TurnState::wait;
    co_await Wait(kTaskEndWait);
    StartFillWait();
}

ResumableTask board_model::ConversionTask(std::vector<BonusTarget> targets, int32_t bt, BonusTarget bomb) {
    const BonusTaskGuard running(conversion_tasks_);
    std::vector<BonusTarget> converted;
    for (const BonusTarget& target : targets) {
        if (!StillHolds(target) || target.element->is_destroy) {
            continue;
        }
        target.element->bonus_type = bt;
        events_.ElementRepainted(*target.element);
        PlayBonusSound(bt);
        converted.push_back(target);
        co_await Wait(kConversionInterval);
    }
    co_await Wait(kConversionPause);
    for (const BonusTarget& target : converted) {
        // One that an earlier firing has already set off (or that has moved on) is not hit again.
        if (StillHolds(target)) {
            DestroyElement(target.at);
        }
        co_await Wait(kConversionInterval);
    }
    if (StillHolds(bomb)) {
        DestroyElement(bomb.at);
    }
    state_ = TurnState::wait;
    co_await Wait(kTaskEndWait);
    StartFillWait();
}

} // namespace teatime
