#pragma once

// A headless engine for tests: load a scene from JSON text or a file, run frames, inspect what happened.
//
//   HeadlessWorld world;
//   world.engine.RegisterComponent<game_logic>("game_logic");
//   world.LoadSceneText("game", R"({"objects": [...]})");
//   world.RunFrames(30);
//   world.backend.MouseDown(world.WorldToScreen({0, 0}));

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log/debug_log.h"

namespace teatime::testing {

class HeadlessWorld {
  public:
    explicit HeadlessWorld(ScreenSize screen = {1080, 1920});

    HeadlessBackend backend;
    // Every line the engine logs, its own and its components'; each is also written to standard error.
    // Declared before the engine, which still logs while it goes.
    CaptureSink log;
    Engine engine;

    // Scenes the scene source serves by name, besides those under the scene folder.
    void AddSceneText(std::string name, std::string json_text);
    // The scene source also serves <folder>/<name>.json (the real assets/scenes by default).
    void SetSceneFolder(std::filesystem::path folder) { scene_folder_ = std::move(folder); }

    // Loads at once; fails the running test with the scene error when the scene does not load.
    void LoadSceneText(std::string_view name, std::string_view json_text);
    void LoadSceneFile(std::string_view name, const std::filesystem::path& file);
    // Loads through the scene source (added texts, then the scene folder).
    void LoadScene(std::string_view name);
    // The error of loading a scene text that should not load.
    SceneError LoadError(std::string_view name, std::string_view json_text);

    void RunFrames(int frames) { engine.RunFrames(frames); }
    // Runs until `done` holds; false when it did not within `max_frames`.
    bool RunUntil(const std::function<bool()>& done, int max_frames = 3000) {
        return engine.RunUntil(done, max_frames);
    }
    void RunSeconds(double seconds);

    // Through the main camera; fails the test when the scene has none.
    Vec2 WorldToScreen(Vec2 world_point) const;
    // A click on a world point: press in one frame, release in the next.
    void ClickWorld(Vec2 world_point);
    // A click on the centre of a UI object's rectangle.
    void ClickUi(SceneObject& object);

  private:
    std::map<std::string, std::string, std::less<>> scenes_;
    std::filesystem::path scene_folder_;
};

// The window rectangle of an interface part as drawn (its scale and its parents' included); empty, with
// a test failure, for an object without a rect_transform.
Rect OnScreen(const SceneObject& object);
// Whether two rectangles share more than a hair of area.
bool Overlap(const Rect& a, const Rect& b);

} // namespace teatime::testing
