// The screen tools: screenshot names carry the date and time and never take an existing file's name;
// the pointer hand follows the mouse only when asked for.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/rect_transform.h"
#include "platform/settings/settings.h"
#include "social/mouse_folover.h"
#include "social/register.h"
#include "social/screenshoter.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

namespace teatime::testing {
namespace {

using std::chrono::system_clock;

// 2026-12-25 14:03:59.250 UTC
const system_clock::time_point kChristmasTea = system_clock::from_time_t(1798207439) + std::chrono::milliseconds(250);

// The time is written in UTC with its 250 ms dropped. Count 1 adds no suffix and count 2 adds
// "-2". One second later, 14-03-59 carries over into the minute and gives 14-04-00.
TEST(Screenshots, NamesCarryTheDateAndTimeAndACountWithinOneSecond) {
    EXPECT_EQ(ScreenshotName(kChristmasTea, 1), "teatime-2026-12-25_14-03-59.png");
    EXPECT_EQ(ScreenshotName(kChristmasTea, 2), "teatime-2026-12-25_14-03-59-2.png");
    EXPECT_EQ(ScreenshotName(kChristmasTea + std::chrono::seconds(1), 1), "teatime-2026-12-25_14-04-00.png");
}

TEST(Screenshots, AShotNeverTakesTheNameOfAnExistingFileOrFollowsALink) {
    TempFolder folder;
    // Not created by the test, so the first claim has to make the folder itself.
    const auto shots = folder.path() / "screenshots";
    std::string error;
    const auto first = ClaimScreenshotFile(shots, kChristmasTea, &error);
    // Same time as the first claim, and the test has written nothing under the first name.
    // Claiming alone must therefore be enough to take a name.
    const auto second = ClaimScreenshotFile(shots, kChristmasTea, &error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(first->filename(), "teatime-2026-12-25_14-03-59.png");
    EXPECT_EQ(second->filename(), "teatime-2026-12-25_14-03-59-2.png");

    // A link planted under the next name is passed over, and its target left alone.
    const auto target = folder.path() / "precious.txt";
    { std::ofstream(target) << "keep"; }
    std::filesystem::create_symlink(target, shots / "teatime-2026-12-25_14-03-59-3.png");
    const auto third = ClaimScreenshotFile(shots, kChristmasTea, &error);
    ASSERT_TRUE(third) << error;
    // Names 1 and 2 are taken by the earlier claims and 3 by the link, so the fourth is the first
    // one free.
    EXPECT_EQ(third->filename(), "teatime-2026-12-25_14-03-59-4.png");
    // Four bytes is the length of "keep"; writing or truncating through the link would change it.
    EXPECT_EQ(std::filesystem::file_size(target), 4u);
}

TEST(PointerHand, FollowsTheMouseOnlyWhenAskedFor) {
    // Each pass builds its own world, so nothing from the pass without the option carries over.
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        HeadlessWorld world({540, 960});
        Settings run;
        if (asked) {
            run.options["pointer-hand"] = "";
        }
        world.engine.Provide(&run);
        // Must come before the scene is loaded, since the scene names the component type
        // mouse_folover.
        RegisterSocialComponents(world.engine);
        // The root's anchors run from 0 to 1 with no size delta, so it fills the canvas, and the
        // hand can reach any point of the screen.
        world.LoadSceneText("lobby", R"({"objects": [{"name": "pointer_hand",
            "components": [{"type": "canvas"}, {"type": "mouse_folover"}],
            "children": [{"name": "root", "components": [{"type": "rect_transform", "anchor_min": [0, 0],
                "anchor_max": [1, 1], "size_delta": [0, 0]}],
                "children": [{"name": "hand", "components": [{"type": "rect_transform", "size": [100, 100]}]}]}]}]})");
        world.backend.MouseMove({100, 200});
        world.RunFrames(2);
        // The object must be found in both passes, even when it is hidden; only its active state
        // may differ.
        SceneObject* hand = world.engine.Find("pointer_hand/root/hand", true);
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->ActiveInHierarchy(), asked);
        if (asked) {
            // Compared in screen pixels, the mouse's own units, so the check holds whatever scale
            // or origin the canvas uses. One pixel of rounding is allowed.
            const Vec2 on_screen = hand->GetComponent<RectTransform>()->LocalToScreen({0, 0});
            EXPECT_NEAR(on_screen.x, 100, 1);
            EXPECT_NEAR(on_screen.y, 200, 1);
        }
    }
}

} // namespace
} // namespace teatime::testing
