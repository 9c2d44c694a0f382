/*
 * Polls a running play-test every Update and ends it through Back, which leaves a status text in
 * the session, withdraws the provided level, loads the editor scene and destroys the object that
 * carries this component.
 */
#include "editor/editor_playtest.h"

#include "editor/editor_session.h"
#include "level_screen/gui_manager.h"
#include "level_screen/level_outcome.h"
#include "level_screen/level_to_play.h"
#include "platform/engine.h"
#include "platform/scene/scene_object.h"

namespace teatime {

void editor_playtest::Update() {
    Engine& engine = GetEngine();
    if (engine.SceneName() == "editor") {
        return;
    }
    if (engine.SceneName() != "game") {
        Back("left the level");
        return;
    }
    const gui_manager* gui = engine.FindObjectOfType<gui_manager>();
    if (engine.GetInput().GetKeyDown(Key::escape)) {
        // Escape ends the test at any point of the level; otherwise a finished level counts only
        // once its result window is closed.
        Back(gui != nullptr ? gui->Outcome().result : "running");
    } else if (gui != nullptr && gui->LevelOver() && !gui->ResultWindowOpen()) {
        Back(gui->Outcome().result);
    }
}

void editor_playtest::Back(const std::string& how) {
    Engine& engine = GetEngine();
    if (editor_session* session = engine.Get<editor_session>()) {
        session->status = "Back from the play-test (" + how + ")";
    }
    engine.Provide<LevelToPlay>(nullptr);
    engine.LoadScene("editor");
    engine.Destroy(&Object());
}

} // namespace teatime
