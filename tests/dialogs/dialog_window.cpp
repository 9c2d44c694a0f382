#include "dialogs/dialog_window.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/scene/scene_data.h"
#include "platform/scene/scene_object.h"

namespace teatime::testing {

character_dialoges& MakeLobbyDialogWindow(Engine& engine) {
    static const std::shared_ptr<const SceneData> lobby = [] {
        std::ifstream in(std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes/lobby.json");
        std::stringstream text;
        text << in.rdbuf();
        return SceneData::Parse("lobby", text.str());
    }();
    for (const nlohmann::json& o : lobby->root["objects"]) {
        if (o.value("name", "") == "dialog") {
            engine.Instantiate(TemplateRef(lobby, "dialog", &o), Vec2{});
        }
    }
    // Only the window: the tests bring texts of their own.
    auto* window = engine.FindObjectOfType<character_dialoges>(true);
    if (window == nullptr) {
        throw std::runtime_error("the lobby has no dialogue window");
    }
    return *window;
}

} // namespace teatime::testing
