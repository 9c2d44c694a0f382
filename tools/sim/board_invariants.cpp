/*
 * Tests the board after a frame and appends a line of text for each rule found broken. CheckBoard
 * compares the state's name with a fixed list, then walks the cells once, judging each occupied
 * cell and noting which cells hold each element; those notes then show elements spread too far.
 * CheckChangeMarks instead relies on the model's own search for an unmarked change. Both report
 * through one helper whose cap counts the lines already in the caller's list, so passing the same
 * list every frame bounds the whole run.
 */
#include "sim/board_invariants.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

namespace teatime::sim {

namespace {

constexpr std::array<std::string_view, 6> kKnownStates = {"wait",  "wait_turn", "filling",
                                                          "bonus", "renew",     "wait_spawn_boosters"};
constexpr size_t kMaxReports = 100;

void Report(uint64_t frame, const std::string& what, std::vector<std::string>& out) {
    if (out.size() < kMaxReports) {
        out.push_back("frame " + std::to_string(frame) + ": " + what);
    }
}

// A falling element holds the cell it leaves and the one it enters: a neighbour, or a cell further down its
// column when it jumps a run of holes (and blots among them) in one move.
bool OneMoveApart(const BoardCells& cells, GridPos a, GridPos b) {
    // Diagonal neighbours count too, which covers a slide.
    if (std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1) {
        return true;
    }
    if (a.x != b.x) {
        return false;
    }
    // Looks only at the cells strictly between the two: for y 2 and 5, those are 3 and 4.
    for (int32_t y = std::min(a.y, b.y) + 1; y < std::max(a.y, b.y); ++y) {
        const CellType t = cells.at(a.x, y).type;
        if (t != CellType::hole && t != CellType::blot) {
            return false;
        }
    }
    return true;
}

} // namespace

void CheckBoard(std::string_view state, const BoardCells& cells,
                const std::function<bool(const FieldElement&)>& has_object, uint64_t frame,
                std::vector<std::string>& out) {
    const auto report = [&](const std::string& what) { Report(frame, what, out); };
    if (std::find(kKnownStates.begin(), kKnownStates.end(), state) == kKnownStates.end()) {
        report("unknown state \"" + std::string(state) + "\"");
    }
    // Keyed by address, so equal elements stay apart and one element held by two cells gathers
    // both positions under one key.
    std::map<const FieldElement*, std::vector<GridPos>> where;
    for (int32_t x = 0; x < cells.width; ++x) {
        for (int32_t y = 0; y < cells.height; ++y) {
            const FieldCell& c = cells.at(x, y);
            if (!c.element) {
                continue;
            }
            const std::string at = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            // Neither this report nor the next ends the visit, so one cell can break both rules
            // and still be counted below.
            if (c.type == CellType::hole || c.type == CellType::cookie || c.type == CellType::blot) {
                report("an element in the closed cell " + at);
            }
            if (!has_object(*c.element)) {
                report("the element in " + at + " has lost its object");
            }
            where[c.element.get()].push_back(GridPos{x, y});
        }
    }
    for (const auto& [element, holding] : where) {
        if (holding.size() > 2) {
            report("one element in " + std::to_string(holding.size()) + " cells");
        } else if (holding.size() == 2 && !OneMoveApart(cells, holding[0], holding[1])) {
            report("one element in two cells one move cannot join");
        }
    }
}

void CheckChangeMarks(const board_model& model, uint64_t frame, std::vector<std::string>& out) {
    // The model hands back at most one cell, so a call adds at most one line however many cells
    // are affected.
    if (const std::optional<GridPos> at = model.UnmarkedChange()) {
        Report(frame,
               "the cell (" + std::to_string(at->x) + "," + std::to_string(at->y) +
                   ") changed without a mark for the settling pass, or its element can fall where the pass "
                   "will not look",
               out);
    }
}

} // namespace teatime::sim
