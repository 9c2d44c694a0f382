// Bad scene data: each fault is refused with the file, the object path, the field and what is wrong,
// and the scene that was loaded stays.

#include <gtest/gtest.h>

#include "probe.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;
using testing::Probe;

struct Case {
    const char* what;
    const char* json;
    const char* object_path;
    const char* component;
    const char* field;
    const char* message_part;
};

const Case kCases[] = {
    {"not JSON", R"({"objects": [)", "", "", "", "not valid JSON"},
    {"unknown top-level key", R"({"object": []})", "", "", "object", "unknown key"},
    {"object without a name", R"({"objects": [{"tag": "x"}]})", "", "", "objects[0].name", "needs a name"},
    {"unknown object key", R"({"objects": [{"name": "a", "children": [{"name": "b", "postion": [0, 0]}]}]})",
     "a/b", "", "postion", "unknown key"},
    {"wrong type of position", R"({"objects": [{"name": "a", "position": "left"}]})", "a", "", "position",
     "expected [x, y]"},
    {"unknown component type",
     R"({"objects": [{"name": "canvas", "children": [{"name": "window", "components": [{"type": "gui_manger"}]}]}]})",
     "canvas/window", "", "components[0].type", "unknown component type \"gui_manger\""},
    {"setting of the wrong type",
     R"({"objects": [{"name": "board", "components": [{"type": "probe", "count": "three"}]}]})", "board",
     "probe", "count", "expected a whole number, found string"},
    {"fraction for a whole number",
     R"({"objects": [{"name": "board", "components": [{"type": "probe", "count": 2.5}]}]})", "board", "probe",
     "count", "expected a whole number"},
    {"path to no object",
     R"({"objects": [{"name": "board", "components": [{"type": "probe", "target": "board/selector"}]}]})",
     "board", "probe", "target", "no object at the path \"board/selector\""},
    {"unknown template setting",
     R"({"objects": [{"name": "board", "components": [{"type": "probe", "prefab": "grid_elem"}]}]})", "board",
     "probe", "prefab", "unknown template \"grid_elem\""},
    {"unknown template for an object", R"({"objects": [{"name": "a", "template": "missing"}]})", "a", "",
     "template", "unknown template \"missing\""},
    {"fault inside a template",
     R"({"templates": {"element": {"name": "element", "children": [{"name": "ico", "components": [
         {"type": "sprite_renderer", "size": [1]}]}]}}})",
     "templates/element/ico", "sprite_renderer", "size", "expected [x, y]"},
    {"template that includes itself",
     R"({"templates": {"loop": {"name": "a", "children": [{"template": "loop"}]}}})", "", "", "",
     "levels deep"},
    {"required nested setting",
     R"({"objects": [{"name": "b", "components": [{"type": "ui_button", "on_click": [
         {"operation": "Open"}]}]}]})",
     "b", "ui_button", "on_click[0].target", "required"},
    {"unknown choice",
     R"({"objects": [{"name": "t", "components": [{"type": "ui_text", "align": "centre"}]}]})", "t",
     "ui_text", "align", "\"centre\" is not one of"},
    {"bad clip key", R"({"clips": {"out": {"curves": [{"property": "size", "keys": [[0, 1]]}]}}})",
     "clips/out", "", "curves[0].property", "unknown property \"size\""},
    {"clip keys out of order",
     R"({"clips": {"out": {"curves": [{"property": "alpha", "keys": [[0.5, 1], [0.1, 0]]}]}}})", "clips/out",
     "", "curves[0].keys[1]", "order of time"},
    {"unknown clip",
     R"({"objects": [{"name": "w", "components": [{"type": "animation", "clips": ["out"]}]}]})", "w",
     "animation", "clips[0]", "unknown animation clip \"out\""},
    {"bad colour",
     R"({"objects": [{"name": "s", "components": [{"type": "sprite_renderer", "color": "#12345"}]}]})", "s",
     "sprite_renderer", "color", "expected a colour"},
};

TEST(SceneError, EachFaultNamesFileObjectComponentAndField) {
    for (const Case& c : kCases) {
        HeadlessWorld w;
        w.engine.RegisterComponent<Probe>("probe");
        const SceneError e = w.LoadError("game", c.json);
        EXPECT_EQ(e.file, "scenes/game.json") << c.what;
        EXPECT_EQ(e.object_path, c.object_path) << c.what;
        EXPECT_EQ(e.component, c.component) << c.what;
        EXPECT_EQ(e.field, c.field) << c.what;
        EXPECT_NE(e.message.find(c.message_part), std::string::npos) << c.what << ": " << e.What();
    }
}

TEST(SceneError, TheMessageReadsAsOneLine) {
    HeadlessWorld w;
    w.engine.RegisterComponent<Probe>("probe");
    const SceneError e = w.LoadError("game", kCases[6].json);
    EXPECT_EQ(e.What(),
              "scenes/game.json: object \"board\": component \"probe\": field \"count\": expected a "
              "whole number, found string");
}

TEST(SceneError, AFailedLoadKeepsTheCurrentScene) {
    HeadlessWorld w;
    std::vector<std::string> lines;
    w.engine.SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    w.LoadSceneText("map", R"({"objects": [{"name": "map_main"}]})");
    ObjectRef map_main(w.engine.Find("map_main"));
    w.LoadError("game", R"({"objects": [{"name": "x", "components": [{"type": "nothing"}]}]})");
    EXPECT_EQ(w.engine.SceneName(), "map");
    EXPECT_TRUE(map_main);

    // Through LoadScene the failure is logged at the end of the frame.
    w.AddSceneText("broken", R"({"objects": 3})");
    w.engine.LoadScene("broken");
    w.engine.LoadScene("missing"); // the last request wins
    w.RunFrames(1);
    EXPECT_EQ(w.engine.SceneName(), "map");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("scenes/missing.json: no such scene"), std::string::npos) << lines[0];
}

TEST(SceneError, AMisspeltSettingIsLoggedButDoesNotStopTheScene) {
    HeadlessWorld w;
    std::vector<std::string> lines;
    w.engine.SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    w.LoadSceneText("game", R"({"objects": [{"name": "s", "components": [
        {"type": "sprite_renderer", "sprite": "a", "sortingorder": 3}]}],
      "templates": {"t": {"name": "t", "components": [{"type": "ui_text", "colour": [1, 0, 0]}]}}})");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "scenes/game.json: object \"s\": component \"sprite_renderer\": field \"sortingorder\": not "
              "a setting of this component; ignored");
    EXPECT_NE(lines[1].find("field \"colour\""), std::string::npos);
    // Instances of the template do not repeat the warning.
    w.engine.Instantiate(w.engine.FindTemplate("t"), nullptr);
    EXPECT_EQ(lines.size(), 2u);
}

TEST(SceneError, AComponentCanRefuseAValueThatMakesNoSense) {
    HeadlessWorld w;
    const SceneError e = w.LoadError(
        "game",
        R"({"objects": [{"name": "cam", "components": [{"type": "camera", "orthographic_size": 0}]}]})");
    EXPECT_EQ(e.field, "orthographic_size");
    EXPECT_NE(e.message.find("more than 0"), std::string::npos);
}

} // namespace
} // namespace teatime
