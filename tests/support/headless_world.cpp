/*
 * Runs the engine for tests on a backend that the test drives itself. The constructor connects the
 * engine's log and scene lookup to this object; a test then loads a scene, feeds mouse input to
 * the backend and steps frames to let the engine react. Problems in the helpers are recorded as
 * test failures without stopping the test, so callers get a default value back and carry on. Two
 * free functions measure objects on screen for layout checks.
 */
#include "support/headless_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/files/atomic_file.h"
#include "platform/render/camera.h"
#include "platform/render/rect_transform.h"

namespace teatime::testing {

// Both callbacks capture this, so the object must stay at the same address for as long as the
// engine can call them.
HeadlessWorld::HeadlessWorld(ScreenSize screen)
    : backend(screen), engine(backend), scene_folder_(std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes") {
    engine.SetLogSink([this](std::string_view line) {
        log.Write(line);
        WriteLine({}, line);
    });
    engine.SetSceneSource([this](std::string_view name) -> std::optional<std::string> {
        // Text added by a test wins over the asset file of the same name. Otherwise "lobby" is
        // read from lobby.json in the scene folder, and a name found in neither place gives no
        // scene.
        if (auto it = scenes_.find(name); it != scenes_.end()) {
            return it->second;
        }
        const std::filesystem::path file = scene_folder_ / (std::string(name) + ".json");
        if (auto bytes = files::ReadAll(file)) {
            return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        }
        return std::nullopt;
    });
}

// Only stores the text; it is parsed when the engine asks for that name. Adding a name again
// replaces its text.
void HeadlessWorld::AddSceneText(std::string name, std::string json_text) {
    scenes_[std::move(name)] = std::move(json_text);
}

void HeadlessWorld::LoadSceneText(std::string_view name, std::string_view json_text) {
    SceneError error;
    if (!engine.LoadSceneFromText(name, json_text, &error)) {
        ADD_FAILURE() << "scene did not load: " << error.What();
    }
}

void HeadlessWorld::LoadSceneFile(std::string_view name, const std::filesystem::path& file) {
    auto bytes = files::ReadAll(file);
    if (!bytes) {
        ADD_FAILURE() << "cannot read " << file;
        return;
    }
    LoadSceneText(name, std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void HeadlessWorld::LoadScene(std::string_view name) {
    SceneError error;
    if (!engine.LoadSceneNow(name, &error)) {
        ADD_FAILURE() << "scene did not load: " << error.What();
    }
}

// For scenes that must be rejected: here a successful load is the failure, and the returned error
// is then left as constructed.
SceneError HeadlessWorld::LoadError(std::string_view name, std::string_view json_text) {
    SceneError error;
    if (engine.LoadSceneFromText(name, json_text, &error)) {
        ADD_FAILURE() << "scene \"" << name << "\" loaded, but it should not have";
    }
    return error;
}

void HeadlessWorld::RunSeconds(double seconds) {
    // Adding 0.5 before the cut rounds to the nearest frame: at 60 frames a second, 0.33 s is 19.8
    // frames and runs 20, not 19.
    const int frames = static_cast<int>(seconds * engine.TargetFrameRate() + 0.5);
    engine.RunFrames(frames);
}

Vec2 HeadlessWorld::WorldToScreen(Vec2 world_point) const {
    const Camera* camera = engine.MainCamera();
    if (camera == nullptr) {
        ADD_FAILURE() << "the scene has no active camera";
        return {};
    }
    return camera->WorldToScreen(world_point);
}

void HeadlessWorld::ClickWorld(Vec2 world_point) {
    // Worked out once, so press and release land on the same screen point even if the camera moves
    // in the step between.
    const Vec2 p = WorldToScreen(world_point);
    backend.MouseDown(p);
    engine.Step();
    // Released only after a full step, so the engine sees the button held in one frame and let go
    // in the next.
    backend.MouseUp(p);
    engine.Step();
}

void HeadlessWorld::ClickUi(SceneObject& object) {
    const RectTransform* rect = object.GetRectTransform();
    if (rect == nullptr) {
        ADD_FAILURE() << "\"" << object.Path() << "\" has no rect_transform";
        return;
    }
    // Clicks the rect's centre through the mouse rather than calling the object, so the engine's
    // own hit testing decides what receives it.
    const Vec2 p = rect->LocalToScreen(rect->LocalRect().Centre());
    backend.MouseDown(p);
    engine.Step();
    backend.MouseUp(p);
    engine.Step();
}

Rect OnScreen(const SceneObject& object) {
    const RectTransform* rect = object.GetRectTransform();
    if (rect == nullptr) {
        ADD_FAILURE() << "\"" << object.Path() << "\" has no rect_transform";
        return {};
    }
    const Rect local = rect->LocalRect();
    const Vec2 a = rect->LocalToScreen({local.x, local.y});
    const Vec2 b = rect->LocalToScreen({local.x + local.w, local.y + local.h});
    // The mapping may flip an axis, so the smaller coordinate becomes the origin and the size is
    // made positive: corners (10, 90) and (60, 40) give x 10, y 40, width 50, height 50.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool Overlap(const Rect& a, const Rect& b) {
    // Rects that merely touch do not count. With a from 0 to 10 and b starting at 10, 10.01 < 10
    // is false; with b starting at 9.5 it holds.
    const float e = 0.01f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

} // namespace teatime::testing
