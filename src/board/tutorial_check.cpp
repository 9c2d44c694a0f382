#include "board/tutorial_check.h"

#include "board/board_rules.h"
#include "board/line_search.h"

#include <memory>

namespace teatime {

namespace {

// An element that the board draws at random: it never takes part in a line (custom codes break runs).
constexpr int32_t kChance = 1000;

std::string Cell(GridPos p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

bool Known(const FieldCell& cell) { return cell.element && cell.element->type != kChance; }

std::shared_ptr<FieldElement> Element(int32_t type, int32_t bonus_type = bonus_code::none) {
    auto e = std::make_shared<FieldElement>();
    e->type = type;
    e->bonus_type = bonus_type;
    return e;
}

// The board as the level deals it: the preset elements where they are, chance in every cell that gets a
// random one.
BoardCells PresetBoard(const LevelSave& level) {
    BoardCells cells = CellsOfField(level.field);
    for (int32_t x = 0; x < cells.width; ++x) {
        for (int32_t y = 0; y < cells.height; ++y) {
            FieldCell& cell = cells.at(x, y);
            const int32_t preset = level.elements.contains(x, y) ? level.elements.at(x, y) : 0;
            if (preset != 0) {
                cell.element = Element(preset, PresetBonus(preset));
            } else if (CheckCellOpen(cell) || cell.type == CellType::wood_box || cell.type == CellType::wood_ice) {
                cell.element = Element(kChance);
            }
        }
    }
    return cells;
}

void Exchange(BoardCells& cells, GridPos a, GridPos b) {
    std::swap(cells.at(a.x, a.y).element, cells.at(b.x, b.y).element);
}

// The lines of the swap are cleared and their bonuses placed; every column that lost an element falls,
// so from its lowest cleared cell up it is left to chance. False when a bonus goes off in a line.
bool ClearLines(BoardCells& cells, const LineGroups& groups, GridPos a, GridPos b) {
    std::vector<Bonuse> bonuses;
    CheckHaveBonuses(groups, cells, SwapCells{a, b}, bonuses);
    for (const LineGroup& group : groups) {
        for (GridPos p : group) {
            FieldCell& cell = cells.at(p.x, p.y);
            if (cell.element && cell.element->bonus_type != bonus_code::none) {
                return false;
            }
        }
    }
    for (const LineGroup& group : groups) {
        for (GridPos p : group) {
            FieldCell& cell = cells.at(p.x, p.y);
            // A wooden box breaks and keeps its element; ice breaks with its element.
            if (cell.type == CellType::wood_box || cell.type == CellType::wood_ice) {
                cell.type = cell.type == CellType::wood_box ? CellType::open : CellType::ice;
                continue;
            }
            cell.element.reset();
            if (cell.type == CellType::ice) {
                cell.type = CellType::open;
            }
        }
    }
    // Carton boxes, cookies and blots next to a cleared cell go too, and their cells fill from above.
    for (const LineGroup& group : groups) {
        for (GridPos p : group) {
            ForEachCellWithin(cells, p, board_radius::neighbours, [](FieldCell& cell) {
                if (cell.type == CellType::cookie || cell.type == CellType::blot) {
                    cell.type = CellType::open;
                }
                if (cell.element && cell.element->type == element_code::carton_box) {
                    cell.element.reset();
                }
            });
        }
    }
    for (const Bonuse& bonus : bonuses) {
        cells.at(bonus.x, bonus.y).element = Element(bonus.element_type, bonus.bonus_type);
    }
    for (int32_t x = 0; x < cells.width; ++x) {
        bool falls = false;
        for (int32_t y = 0; y < cells.height; ++y) {
            FieldCell& cell = cells.at(x, y);
            const bool emptied = !cell.element && cell.type != CellType::hole && cell.type != CellType::cookie &&
                                 cell.type != CellType::blot;
            falls = falls || emptied;
            if (falls && (emptied || (cell.element && !HoldsStill(cell.type)))) {
                cell.element = Element(kChance);
            }
        }
    }
    return true;
}

} // namespace

const TutorialData* TutorialOf(const std::vector<TutorialData>& tutorials, int32_t level) {
    for (const TutorialData& tutorial : tutorials) {
        if (tutorial.level == level) {
            return &tutorial;
        }
    }
    return nullptr;
}

bool BonusPairFires(const FieldElement& a, const FieldElement& b) {
    if (a.bonus_type == bonus_code::colour_bomb || b.bonus_type == bonus_code::colour_bomb) {
        const FieldElement& other = a.bonus_type == bonus_code::colour_bomb ? b : a;
        return other.bonus_type != bonus_code::none || other.type < element_code::first_custom;
    }
    return a.bonus_type != bonus_code::none && b.bonus_type != bonus_code::none;
}

bool SwapMakesLine(const BoardCells& cells, GridPos a, GridPos b) {
    if (!cells.contains(a.x, a.y) || !cells.contains(b.x, b.y) || !IsCellNeighbor(a, b) ||
        !CellNotEmptyAndTochable(cells.at(a.x, a.y)) || !CellNotEmptyAndTochable(cells.at(b.x, b.y))) {
        return false;
    }
    if (BonusPairFires(*cells.at(a.x, a.y).element, *cells.at(b.x, b.y).element)) {
        return true;
    }
    BoardCells swapped = cells;
    Exchange(swapped, a, b);
    line_search search;
    LineGroups groups;
    search.Find(swapped, groups);
    return !groups.empty();
}

std::vector<std::string> TutorialProblems(const LevelSave& level, const TutorialData& tutorial) {
    std::vector<std::string> problems;
    if (tutorial.moves.empty()) {
        problems.push_back("the tutorial has no moves");
        return problems;
    }
    BoardCells cells = PresetBoard(level);
    line_search search;
    LineGroups groups;
    search.Find(cells, groups);
    if (!groups.empty()) {
        problems.push_back("the preset elements already stand in a line, which clears before the first move");
        return problems;
    }
    bool chance = false;
    for (size_t n = 0; n < tutorial.moves.size(); ++n) {
        const TutorialMoves& move = tutorial.moves[n];
        const GridPos a = move.firs_element;
        const GridPos b = move.second_element;
        const std::string what = "tutorial move " + std::to_string(n + 1) + " " + Cell(a) + " to " + Cell(b);
        bool inside = cells.contains(a.x, a.y) && cells.contains(b.x, b.y);
        for (GridPos p : move.addetive_elements) {
            if (!cells.contains(p.x, p.y)) {
                problems.push_back(what + ": the free cell " + Cell(p) + " is off the board");
                inside = false;
            }
        }
        if (!inside || !IsCellNeighbor(a, b)) {
            if (inside) {
                problems.push_back(what + ": the two cells are not neighbours");
            } else if (!cells.contains(a.x, a.y) || !cells.contains(b.x, b.y)) {
                problems.push_back(what + ": a cell is off the board");
            }
            return problems;
        }
        if (chance) {
            problems.push_back(what + ": comes after a bonus has gone off, when what stands on the board is "
                                      "left to chance");
            return problems;
        }
        for (GridPos p : {a, b}) {
            const FieldCell& cell = cells.at(p.x, p.y);
            if (!Known(cell) || !CellNotEmptyAndTochable(cell)) {
                problems.push_back(what + ": " + Cell(p) +
                                   " holds no preset element that can be moved at this move");
                return problems;
            }
        }
        if (BonusPairFires(*cells.at(a.x, a.y).element, *cells.at(b.x, b.y).element)) {
            chance = true;
            continue;
        }
        Exchange(cells, a, b);
        search.Find(cells, groups);
        if (groups.empty()) {
            problems.push_back(what + ": makes no line on the level as preset");
            return problems;
        }
        if (!ClearLines(cells, groups, a, b)) {
            chance = true;
        }
    }
    return problems;
}

} // namespace teatime
