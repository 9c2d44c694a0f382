#include "dialogs/dialogue_stage.h"

#include <gtest/gtest.h>

namespace teatime {
namespace {

// The speaker and the cloud around their anchor as the lobby lays them out: 1020 x 930 canvas units.
constexpr Rect kGroup{50.0f, 110.0f, 1020.0f, 930.0f};

TEST(DialogueAnchor, TheGroupStandsAtTheFootOfItsStageInsideTheWindow) {
    struct Case {
        const char* what;
        Rect window;
        Rect stage;
        // Where the group's lower-left corner comes to stand.
        Vec2 corner;
    };
    const Rect portrait{-540.0f, -960.0f, 1080.0f, 1920.0f};
    const Rect wide{-1706.0f, -960.0f, 3412.0f, 1920.0f};
    const Case cases[] = {
        {"the whole window", portrait, portrait, {-510.0f, -960.0f}},
        {"between a panel and a bar", portrait, {-540.0f, -700.0f, 1080.0f, 1300.0f}, {-510.0f, -700.0f}},
        {"beside a column", wide, {-200.0f, -960.0f, 1906.0f, 1920.0f}, {243.0f, -960.0f}},
        // Too low for the group: in the stage's middle, over both of its edges alike.
        {"a low stage", portrait, {-540.0f, 0.0f, 1080.0f, 500.0f}, {-510.0f, -215.0f}},
        // Centred on a stage at the window's edge, the group would leave the window: it is kept inside.
        {"a stage at the edge", wide, {1300.0f, -960.0f, 406.0f, 1920.0f}, {686.0f, -960.0f}},
        {"a stage under the window", portrait, {-540.0f, -1500.0f, 1080.0f, 300.0f}, {-510.0f, -960.0f}},
        // A window narrower than the group: centred on it, overlapping both sides alike.
        {"a narrow window", {-400.0f, -960.0f, 800.0f, 1920.0f}, {0.0f, -960.0f, 1080.0f, 1920.0f}, {-510.0f, -960.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 anchor = DialogueAnchor(c.window, c.stage, kGroup);
        EXPECT_NEAR(anchor.x + kGroup.x, c.corner.x, 0.01f);
        EXPECT_NEAR(anchor.y + kGroup.y, c.corner.y, 0.01f);
    }
}

} // namespace
} // namespace teatime
