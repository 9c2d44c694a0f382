#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "dialogs/dialog_reading.h"
#include "dialogs/dialog_tables.h"

namespace teatime {
namespace {

using Step = dialog_reading::Step;

TEST(DialogReading, ThreeLinesAreTappedThroughOneAtATime) {
    dialog_reading r;
    r.Begin(4, 3);
    EXPECT_EQ(r.Tap(), Step::ignored) << "a tap before the window has settled does not count";
    EXPECT_EQ(r.Line(), 0);
    r.AcceptTaps();
    EXPECT_EQ(r.Tap(), Step::next_line);
    EXPECT_EQ(r.Tap(), Step::ignored) << "one tap per settled line, however long a key is held";
    r.AcceptTaps();
    EXPECT_EQ(r.Tap(), Step::next_line);
    EXPECT_EQ(r.Line(), 2);
    r.AcceptTaps();
    EXPECT_EQ(r.Tap(), Step::ended);
    EXPECT_FALSE(r.Showing());
    r.AcceptTaps();
    EXPECT_EQ(r.Tap(), Step::ignored) << "nothing is read after the end";
}

TEST(DialogReading, ALineLeftUnfinishedDoesNotCarryIntoTheNextDialogue) {
    dialog_reading r;
    r.Begin(0, 3);
    r.AcceptTaps();
    ASSERT_EQ(r.Tap(), Step::next_line);
    r.AcceptTaps();
    ASSERT_EQ(r.Tap(), Step::next_line);
    // Abandoned at its third line; a shorter dialogue follows.
    r.Begin(1, 1);
    EXPECT_EQ(r.Dialog(), 1);
    EXPECT_EQ(r.Line(), 0);
    r.AcceptTaps();
    EXPECT_EQ(r.Tap(), Step::ended) << "a one-line dialogue closes on its first tap";
}

TEST(LevelDialogTable, TheFirstRowOfALevelWinsAndTheOthersAreReported) {
    const std::vector<LevelDialoges> table = {{0, 0}, {3, 1}, {5, 2}, {3, 7}, {5, 8}, {3, 9}};
    EXPECT_EQ(FindLevelDialog(table, 3), 1);
    EXPECT_EQ(FindLevelDialog(table, 5), 2);
    EXPECT_EQ(FindLevelDialog(table, 4), std::nullopt);
    EXPECT_EQ(DuplicateDialogLevels(table), (std::vector<int32_t>{3, 5}));
    EXPECT_TRUE(DuplicateDialogLevels(std::vector<LevelDialoges>{{0, 0}, {1, 1}}).empty());
}

TEST(MapDialogTable, ARowIsChosenWhenItsLevelOrRunHasComeAndOnlyOnce) {
    const std::vector<MapDialoges> rows = {{-1, 2, 10}, {4, -1, 11}, {4, -1, 12}, {-1, 3, 13}};
    std::set<size_t> shown;
    const auto was_shown = [&](size_t row) { return shown.contains(row); };
    struct Case {
        int32_t open_level;
        int32_t session;
        std::optional<int32_t> dialog;
    };
    // The same run and level asked again and again: each row once, in table order.
    const Case cases[] = {
        {1, 1, std::nullopt}, {4, 1, 11}, {4, 1, 12}, {4, 1, std::nullopt}, {4, 2, 10},
        {5, 2, std::nullopt}, {5, 3, 13},  {5, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto choice = ChooseMapDialog(rows, c.open_level, c.session, was_shown);
        EXPECT_EQ(choice ? std::optional<int32_t>(choice->dialog) : std::nullopt, c.dialog)
            << "level " << c.open_level << ", run " << c.session;
        if (choice) {
            shown.insert(choice->row);
        }
    }
}

// An episode's closer (a level's row) and a run's row due on the same visit: the closer first, whatever
// the table's order, then the run's row.
TEST(MapDialogTable, ALevelsRowComesBeforeARunsRowDueWithIt) {
    const std::vector<MapDialoges> rows = {{-1, 2, 10}, {-1, 3, 13}, {15, -1, 21}, {30, -1, 22}};
    std::set<size_t> shown;
    const auto was_shown = [&](size_t row) { return shown.contains(row); };
    std::vector<int32_t> order;
    while (const auto choice = ChooseMapDialog(rows, 15, 2, was_shown)) {
        order.push_back(choice->dialog);
        shown.insert(choice->row);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{21, 10}));
}

} // namespace
} // namespace teatime
